#pragma once
// Which implementation of the kernel's two hot loops runs: the vector one (AVX2, with FMA for
// the projection) or the plain one. Both give the same bits; the entry picks by the processor,
// the tests run both.

#include <cstdint>

#include "renderImageParams.h"

namespace kernel {

struct Implementation {
    bool vectorProjection;  // needs AVX2 and FMA
    bool vectorFill;        // needs AVX2
};

// The vector implementations the processor can run.
Implementation processorImplementation();

// renderImage with the given implementation.
int32_t renderImageWith(const Implementation& implementation, int32_t step, int32_t firstRow,
                        int32_t endRow, int32_t* status, const _renderImageParams* params);

}  // namespace kernel
