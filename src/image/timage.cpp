#include "timage.h"

#include "timageMem.h"

timage::timage(int32_t width, int32_t height, int32_t bytesPerPixel)
    : width(width), height(height), bytesPerPixel(bytesPerPixel),
      memory(new timageMem(uint32_t(width), uint32_t(height), uint32_t(bytesPerPixel), MAX_BLOCK_BYTES))
{
}

timage::~timage()
{
    delete memory;
}

uint32_t* timage::getRow(int32_t y) const
{
    return reinterpret_cast<uint32_t*>(memory->getRow(uint32_t(y)));
}
