#pragma once
// The picture files, embedded as text by the build (EmbedPictures.cmake).

#include <cstddef>

struct EmbeddedPicture {
    const char* name;  // the file name without its extension
    const char* text;
};

extern const EmbeddedPicture embeddedPictures[];
extern const size_t embeddedPictureCount;
