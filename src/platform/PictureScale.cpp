/*
 * Enlarges a picture by visiting the pixels of the result in row order and looking up the source
 * pixel each one falls on.
 */
#include "PictureScale.h"

Picture enlarged(const Picture& picture, int factor)
{
    if (factor <= 1 || picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        return picture;  // a picture without its pixels is refused where it is shown
    Picture large;
    large.width = picture.width * factor;
    large.height = picture.height * factor;
    large.hotX = picture.hotX * factor;
    large.hotY = picture.hotY * factor;
    large.pixels.reserve(size_t(large.width) * size_t(large.height));
    // Integer division repeats the pixels: with factor 3, x from 0 to 5 reads source columns 0, 0,
    // 0, 1, 1, 1.
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x)
            large.pixels.push_back(
                picture.pixels[size_t(y / factor) * size_t(picture.width) + size_t(x / factor)]);
    return large;
}
