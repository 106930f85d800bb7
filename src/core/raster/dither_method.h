// How a picture is mapped to a palette: one of the five error-diffusion kernels, or no
// diffusion at all. The values are those the document keeps; any value outside the kernels'
// range means no diffusion.
#pragma once

#include <cstdint>

namespace animotra {

enum class DitherMethod : int32_t {
    None = -1,
    FloydSteinberg = 0,
    Burkes = 1,
    Stucki = 2,
    Sierra = 3,
    Jarvis = 4,
};

constexpr bool IsErrorDiffusion(DitherMethod method) {
    return int32_t(method) >= int32_t(DitherMethod::FloydSteinberg) &&
           int32_t(method) <= int32_t(DitherMethod::Jarvis);
}

}  // namespace animotra
