// A stand-in for the projection module: it records what it was handed in the destination image
// (word 0 the status word as found, words 1 to 3 step, firstRow and endRow, then the record
// itself), leaves a status other than -1 behind, and throws for a pan beyond 3 radians.

#include <cstring>
#include <stdexcept>

#include "renderImageParams.h"

extern "C" __attribute__((visibility("default"))) int32_t renderImage(
    int32_t step, int32_t firstRow, int32_t endRow, int32_t* status,
    const _renderImageParams* params)
{
    uint32_t* out = params->destPixels;
    out[0] = uint32_t(*status);
    out[1] = uint32_t(step);
    out[2] = uint32_t(firstRow);
    out[3] = uint32_t(endRow);
    std::memcpy(out + 4, params, sizeof *params);
    *status = 1234;
    if (params->pan > 3.0)
        throw std::runtime_error("kernel failure");
    return 0;
}
