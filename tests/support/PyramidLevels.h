#pragma once
// A source picture's pyramid as the kernel's record takes it, the way the renderer hands it over.

#include <atomic>
#include <memory>
#include <vector>

#include "ImagePyramid.h"
#include "KernelFrame.h"
#include "renderImageParams.h"

struct PyramidLevels {
    PyramidLevels(const SourcePicture& source, bool closes)
    {
        const std::atomic<bool> notCancelled{false};
        pyramid = ImagePyramid::build(source.pixels.data(), source.width, source.height, closes,
                                      notCancelled);
        for (const ImagePyramid::Level& level : pyramid->levels())
            levels.push_back({level.pixels.get(), level.width, level.height});
    }

    // Smooth sampling of the record on these levels (attach) or bilinear again (detach).
    void attach(_renderImageParams& params) const
    {
        params.levelCount = int32_t(levels.size());
        params.levels = levels.data();
    }
    static void detach(_renderImageParams& params)
    {
        params.levelCount = 0;
        params.levels = nullptr;
    }

    std::unique_ptr<ImagePyramid> pyramid;
    std::vector<pyramidLevel> levels;
};
