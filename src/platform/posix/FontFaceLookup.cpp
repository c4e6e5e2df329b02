// The system's face on Linux: fontconfig's best match. fontconfig is loaded at run time, so
// that the viewer also starts on a machine without it; there no face is found.

#include <dlfcn.h>

#include <algorithm>
#include <mutex>

#include "FontFace.h"

namespace {

// The part of fontconfig's interface used here; its objects stay opaque.
struct FcPattern;
struct FcConfig;
using FcBool = int;
using FcResult = int;
constexpr FcResult FcResultMatch = 0;
constexpr int FcMatchPattern = 0;
constexpr int FcSlantRoman = 0, FcSlantItalic = 100;

class Fontconfig {
public:
    FcPattern* (*patternCreate)() = nullptr;
    void (*patternDestroy)(FcPattern*) = nullptr;
    FcBool (*patternAddString)(FcPattern*, const char*, const unsigned char*) = nullptr;
    FcBool (*patternAddInteger)(FcPattern*, const char*, int) = nullptr;
    FcResult (*patternGetString)(const FcPattern*, const char*, int, unsigned char**) = nullptr;
    FcResult (*patternGetInteger)(const FcPattern*, const char*, int, int*) = nullptr;
    FcResult (*patternGetBool)(const FcPattern*, const char*, int, FcBool*) = nullptr;
    int (*weightFromOpenType)(int) = nullptr;
    FcBool (*configSubstitute)(FcConfig*, FcPattern*, int) = nullptr;
    void (*defaultSubstitute)(FcPattern*) = nullptr;
    FcPattern* (*fontMatch)(FcConfig*, FcPattern*, FcResult*) = nullptr;
    void (*fini)() = nullptr;

    // The library of the system, loaded once and kept; null when it or a function is missing.
    static const Fontconfig* instance()
    {
        static Fontconfig fontconfig;
        return fontconfig.loaded ? &fontconfig : nullptr;
    }

    // fontconfig keeps its configuration until FcFini; end it with the process, so that
    // nothing of it is left behind (leak checkers see it otherwise).
    ~Fontconfig()
    {
        if (loaded)
            fini();
    }

private:
    Fontconfig()
    {
        void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        loaded = library && take(library, "FcPatternCreate", patternCreate) &&
                 take(library, "FcPatternDestroy", patternDestroy) &&
                 take(library, "FcPatternAddString", patternAddString) &&
                 take(library, "FcPatternAddInteger", patternAddInteger) &&
                 take(library, "FcPatternGetString", patternGetString) &&
                 take(library, "FcPatternGetInteger", patternGetInteger) &&
                 take(library, "FcPatternGetBool", patternGetBool) &&
                 take(library, "FcWeightFromOpenType", weightFromOpenType) &&
                 take(library, "FcConfigSubstitute", configSubstitute) &&
                 take(library, "FcDefaultSubstitute", defaultSubstitute) &&
                 take(library, "FcFontMatch", fontMatch) && take(library, "FcFini", fini);
        if (library && !loaded)
            ::dlclose(library);
    }

    template <typename Function>
    static bool take(void* library, const char* name, Function*& function)
    {
        function = reinterpret_cast<Function*>(::dlsym(library, name));
        return function != nullptr;
    }

    bool loaded = false;
};

}  // namespace

// A family that is not installed falls back to the configured sans; weight and slant take part
// in the match, so a bold request stays bold.
std::optional<FontFace> findSystemFace(const FaceRequest& request)
{
    static std::mutex fontconfigMutex;
    std::lock_guard lock(fontconfigMutex);
    const Fontconfig* fc = Fontconfig::instance();
    if (!fc)
        return std::nullopt;

    FcPattern* pattern = fc->patternCreate();
    if (!pattern)
        return std::nullopt;
    if (!request.family.empty())
        fc->patternAddString(pattern, "family",
                             reinterpret_cast<const unsigned char*>(request.family.c_str()));
    const int weight = request.weight > 0 ? request.weight : 400;  // 0: don't care
    fc->patternAddInteger(pattern, "weight", fc->weightFromOpenType(std::clamp(weight, 1, 1000)));
    fc->patternAddInteger(pattern, "slant", request.italic ? FcSlantItalic : FcSlantRoman);
    fc->configSubstitute(nullptr, pattern, FcMatchPattern);
    fc->defaultSubstitute(pattern);

    std::optional<FontFace> face;
    FcResult result = FcResultMatch;
    if (FcPattern* match = fc->fontMatch(nullptr, pattern, &result)) {
        unsigned char* file = nullptr;
        if (fc->patternGetString(match, "file", 0, &file) == FcResultMatch && file && *file) {
            face.emplace();
            face->file = reinterpret_cast<const char*>(file);
            fc->patternGetInteger(match, "index", 0, &face->index);
            FcBool embolden = 0;
            fc->patternGetBool(match, "embolden", 0, &embolden);
            face->embolden = embolden != 0;
        }
        fc->patternDestroy(match);
    }
    fc->patternDestroy(pattern);
    return face;
}
