// orbiview-render: renders one view of a panorama to a PNG file, headless, through the viewer's
// own path: the renderer is made and set up as the panel does it, then one render pass runs.

#include <getopt.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Angles.h"
#include "ArgumentVector.h"
#include "ContainerOffset.h"
#include "EntryPoint.h"
#include "Exception.h"
#include "JpegDecoder.h"
#include "Font.h"
#include "ImagePyramid.h"
#include "InputFile.h"
#include "MultiresFile.h"
#include "PanelPicture.h"
#include "PanoramaRender.h"
#include "PlayerFile.h"
#include "PngWriter.h"
#include "RecordOptions.h"
#include "RegionSource.h"
#include "RendererSetup.h"
#include "Surface.h"
#include "timage.h"

namespace {

// Parses the command line, loads the input into a Panorama, renders one view of it into a frame
// and stores that frame, or a whole panel composed around it, as a PNG. Record options are only
// collected during parsing; the loaders apply them in command-line order, so whatever depends on
// the record, such as the default size, is worked out after loading. Helpers end the process
// themselves on bad input, so what they return can be used unchecked. The same renderer that drew
// the picture supplies the view printed at the end.
constexpr int EXIT_FAILED = 1;
// Status for input or options that cannot be used; EXIT_FAILED is for a kernel that is not ready
// or a PNG that cannot be written.
constexpr int EXIT_REFUSED = 2;
// Bounds each side given with --size or --panel, checked in parseSize.
constexpr int32_t MAX_SIZE = 16384;

constexpr const char* USAGE =
    "usage: orbiview-render [options] INPUT -o OUT.png\n"
    "\n"
    "Renders one view of a panorama into OUT.png (8-bit RGB) exactly as the viewer shows it once\n"
    "its picture's pyramid is built, and prints the view after the limits as\n"
    "`view pan=P tilt=T fov=F` (degrees).\n"
    "INPUT is a player file (its record and panorama) or a JPEG panorama (with the record that\n"
    "orbiview-pack would make for it). The record options below change the record in both cases,\n"
    "later ones winning.\n"
    "\n"
    "  -o, --output OUT.png               the picture to write\n"
    "      --size WxH                     its size (default: the record's window size)\n"
    "      --panel WxH                    instead, what the viewer's panel shows in a client\n"
    "                                     area of that size: the frame sized by the record's\n"
    "                                     display mode, black bands around it and the title\n"
    "      --view PAN,TILT,FOV            the view in degrees (default: the record's start view)\n"
    "      --sampling nearest|bilinear    the kernel's sampling (default: bilinear, which is\n"
    "                                     smooth where a pixel of the view covers more than\n"
    "                                     one of the panorama)\n"
    "  -h, --help                         show this help\n"
    "      --version                      show the version\n"
    "\n"
    "Record options:\n";

// std::exit flushes the stdio streams but does not unwind the stack, so destructors of the
// callers' local objects do not run. Nothing that must happen on failure may be left to them.
[[noreturn]] void exitWith(int code, const std::string& message)
{
    std::fprintf(stderr, "orbiview-render: %s\n", message.c_str());
    std::exit(code);
}

// Does not throw, so a call inside a try block is not caught by the handler below it. Callers rely
// on it not returning: they dereference an optional or pointer right after the check.
[[noreturn]] void refuse(const std::string& message)
{
    exitWith(EXIT_REFUSED, message);
}

struct Size {
    int32_t width;
    int32_t height;
};

struct View {
    double pan, tilt, fov;  // degrees
};

// Reads exactly `count` numbers separated by `separator`; none when the text is anything else.
std::optional<std::vector<double>> parseNumbers(const std::string& text, char separator, size_t count)
{
    // For "800x600" and 'x', strtod reads 800 and stops at the x, the second round steps over the
    // x and reads 600, and the cursor then stands on the terminating zero.
    std::vector<double> numbers;
    const char* cursor = text.c_str();
    for (size_t i = 0; i < count; ++i) {
        // The first number has no separator before it. When the text ends early, as in "800", the
        // terminating zero differs from the separator and the function returns before anything
        // beyond it is read.
        if (i > 0 && *cursor++ != separator)
            return std::nullopt;
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so a value left by
        // an earlier call would look like a failure here.
        errno = 0;
        const double value = std::strtod(cursor, &end);
        // In turn: no number at the cursor, a value outside the range of double, and "inf" or
        // "nan", which strtod accepts as numbers.
        if (end == cursor || errno == ERANGE || !std::isfinite(value))
            return std::nullopt;
        numbers.push_back(value);
        cursor = end;
    }
    // Text left after the last number makes the whole argument invalid, so "800x600x2" gives none.
    if (*cursor != '\0')
        return std::nullopt;
    return numbers;
}

Size parseSize(const std::string& text)
{
    const std::optional<std::vector<double>> numbers = parseNumbers(text, 'x', 2);
    // Works on the doubles, before the casts below, so those casts are exact and cannot overflow.
    // "1e3x500" passes as 1000 by 500, while "640.5x480" is refused.
    const auto valid = [](double n) { return n >= 2 && n <= MAX_SIZE && n == std::floor(n); };
    if (!numbers || !valid((*numbers)[0]) || !valid((*numbers)[1]))
        refuse("--size needs WxH, each a whole number from 2 to " + std::to_string(MAX_SIZE) +
               ": " + text);
    return {int32_t((*numbers)[0]), int32_t((*numbers)[1])};
}

View parseView(const std::string& text)
{
    // Only the form is checked here. The numbers stay in degrees until renderView converts them,
    // and a view beyond the limits is not refused at this point.
    const std::optional<std::vector<double>> numbers = parseNumbers(text, ',', 3);
    if (!numbers)
        refuse("--view needs PAN,TILT,FOV, three finite numbers of degrees: " + text);
    return {(*numbers)[0], (*numbers)[1], (*numbers)[2]};
}

std::vector<uint8_t> readInput(const std::string& path)
{
    InputFile input = readInputFile(path);
    if (input.failure)
        refuse(*input.failure);
    // bytes is a member of a local object, not a local itself, so without std::move the return
    // would copy the whole file.
    return std::move(input.bytes);
}

struct Panorama {
    // The panorama's own copy of the record, with the options already applied once a loader
    // returns it.
    _orbiviewParams params;
    // Null when decoding gave no picture. Both loaders refuse that case, so the rest of the
    // program dereferences it without a check.
    std::unique_ptr<timage> image;
    std::optional<PixelSize> fullSize;  // the header's, in whose pixels the view is measured
    // A multires player file's tiles; the view is then measured in its full resolution's pixels.
    std::unique_ptr<MultiresFile> tiles;
};

// Decodes the panorama's JPEG, at the scale the viewer takes for it (decodeJpeg).
void decodePicture(Panorama& panorama, const std::vector<uint8_t>& jpeg)
{
    // The full size comes from the header, not from the decoded picture, which may be smaller when
    // the decoder takes a reduced scale. Both callers run this inside a try block that turns an
    // Exception into a refusal.
    const JpegSize size = readJpegSize(jpeg);
    panorama.fullSize = PixelSize{size.width, size.height};
    panorama.image = decodeJpeg(jpeg);
}

// A player file: its own record with the options applied over it, and its panorama.
Panorama loadPlayerFile(const PlayerFileLocation& location, const std::vector<RecordOption>& options)
{
    const std::unique_ptr<_orbiviewParams> params = loadPlayerParams(location);
    if (!params)
        refuse(location.path + " is a viewer without a panorama (no parameter record)");
    Panorama panorama{*params, nullptr, std::nullopt, nullptr};
    // Options go in before the damage check, so the check judges the values that will really be
    // used.
    if (const std::optional<std::string> error = applyRecordOptions(panorama.params, options))
        refuse(*error);
    if (const std::optional<std::string> damage = damagedField(panorama.params))
        refuse("The player file's settings are damaged: " + *damage);
    try {
        // Without a JPEG the image stays null and the check after the try block refuses the file,
        // even if it has tiles.
        if (const std::optional<std::vector<uint8_t>> jpeg = loadCheckedPanoJpeg(location))
            decodePicture(panorama, *jpeg);
        panorama.tiles = MultiresFile::open(location);
        // Must follow decodePicture, which sets fullSize from the JPEG's header: for a file with
        // tiles, level 0 replaces that size.
        if (panorama.tiles) {
            const LevelSize full = panorama.tiles->index().levels[0];
            panorama.fullSize = PixelSize{full.width, full.height};
        }
    } catch (const Exception& error) {
        refuse(error.what());  // it names the file
    }
    if (!panorama.image)
        refuse(location.path + ": the panorama cannot be decoded");
    return panorama;
}

// A JPEG: the record orbiview-pack would make for it.
Panorama loadJpeg(const std::string& path, const std::vector<RecordOption>& options)
{
    const std::vector<uint8_t> jpeg = readInput(path);
    // Value-initialised, so the record starts zeroed and the pointers null before recordForPicture
    // fills the record in.
    Panorama panorama{};
    try {
        const JpegSize size = readJpegSize(jpeg);
        // Needs just the size from the header, so options that do not fit are refused before the
        // costly decoding.
        if (const std::optional<std::string> error =
                recordForPicture(size.width, size.height, options, panorama.params))
            refuse(*error);
        // A notice, not an error: it goes to stderr, which keeps stdout for the view line, and
        // loading continues.
        if (const std::optional<std::string> notice = reducedScaleNotice(path, size))
            std::fprintf(stderr, "orbiview-render: %s\n", notice->c_str());
        decodePicture(panorama, jpeg);
    } catch (const Exception& error) {
        refuse(path + ": " + error.what());
    }
    if (!panorama.image)
        refuse(path + ": the panorama cannot be decoded");
    return panorama;
}

// What the file contains decides its kind, not its name. The offset found in the slot tells
// loadPlayerFile where to look; a file without a slot is taken as a JPEG.
Panorama loadInput(const std::string& path, const std::vector<RecordOption>& options)
{
    // A file with an offset slot is a viewer or a player file, made from whichever viewer.
    if (const std::optional<uint64_t> offset = readOffsetSlot(path))
        return loadPlayerFile({path, *offset}, options);
    return loadJpeg(path, options);
}

// The viewer's frame once the picture's pyramid (and, for a multires player file, every tile
// the view needs) is there, from the renderer the viewer makes (makeRenderer): attached, the
// chosen sampling in place of the record's interpolation policy, the view asked for (else the
// record's start view), the region of the tiles it needs, the pyramid of the picture rendered
// from, one decision of the policy for a still view, one pass.
void renderView(PanoramaRender& renderer, timage& output, const Panorama& panorama,
                const std::optional<View>& view, bool bilinear)
{
    renderer.attachView(&output);
    // Mode 3 is used for bilinear and 0 for nearest.
    renderer.setInterpolationMode(bilinear ? 3 : 0);
    // Has to come before the tiles are read, since the region is chosen for the renderer's current
    // view. Without --view the renderer keeps the view it was made with.
    if (view)
        renderer.setView(degreesToRadians(view->pan), degreesToRadians(view->tilt),
                         degreesToRadians(view->fov));
    // Declared outside the block below so that the region's picture stays alive until the render
    // pass is over.
    std::optional<RegionPicture> region;
    if (panorama.tiles) {
        try {
            // Running out of memory here is not fatal: region stays empty and the pass draws from
            // the whole-panorama picture.
            region = renderFromRegion(renderer, *panorama.tiles, *panorama.image);
        } catch (const std::bad_alloc&) {
            std::fputs("orbiview-render: the tiles of the view do not fit in memory; the whole-panorama "
                       "picture shows instead\n", stderr);
        }
        // Damaged tiles are reported one line each, and the view is still rendered.
        if (region)
            for (const std::string& damage : region->damage)
                std::fprintf(stderr, "orbiview-render: %s\n", damage.c_str());
    }
    // Asked of the renderer only now, because after the region step it may no longer be
    // panorama.image. The pyramid has to be built from the picture the pass will sample.
    const timage& picture = *renderer.panorama();
    // The build takes a cancel flag; this one stays false, so the build runs to its end before the
    // pass starts.
    const std::atomic<bool> notCancelled{false};
    renderer.attachPyramid(ImagePyramid::build(picture.getRow(0), picture.getWidth(),
                                               picture.getHeight(), renderer.pictureCloses(),
                                               notCancelled));
    renderer.updateInterpolation(0, false, false);
    renderer.renderPass();
}

}  // namespace

// Returns 0 after a written picture, --help or --version. Bad usage ends with EXIT_REFUSED, a
// failed render or write with EXIT_FAILED.
int programMain(const std::string&, const std::vector<std::string>& arguments)
{
    // Codes for options without a short form. They are small numbers so that they cannot collide
    // with the characters 'o' and 'h' in the same switch.
    constexpr int OPTION_SIZE = 1, OPTION_VIEW = 2, OPTION_SAMPLING = 3, OPTION_PANEL = 4, OPTION_VERSION = 5;
    std::vector<option> longOptions = {
        {"output", required_argument, nullptr, 'o'},
        {"size", required_argument, nullptr, OPTION_SIZE},
        {"view", required_argument, nullptr, OPTION_VIEW},
        {"sampling", required_argument, nullptr, OPTION_SAMPLING},
        {"panel", required_argument, nullptr, OPTION_PANEL},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, OPTION_VERSION},
    };
    const std::vector<option> recordOptions = recordLongOptions();
    longOptions.insert(longOptions.end(), recordOptions.begin(), recordOptions.end());
    // getopt_long finds the end of the table by an all-zero entry, so this must stay last, after
    // the record options.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    std::string output;
    std::optional<Size> size;
    std::optional<Size> panel;
    std::optional<View> view;
    bool bilinear = true;
    // Kept in command-line order, because a later option wins over an earlier one.
    std::vector<RecordOption> options;
    ArgumentVector argv("orbiview-render", arguments);
    int c;
    while ((c = getopt_long(argv.argc(), argv.argv(), "o:h", longOptions.data(), nullptr)) != -1) {
        switch (c) {
        case 'o':
            output = optarg;
            break;
        case OPTION_SIZE:
            size = parseSize(optarg);
            break;
        case OPTION_PANEL:
            panel = parseSize(optarg);
            break;
        case OPTION_VIEW:
            view = parseView(optarg);
            break;
        case OPTION_SAMPLING:
            if (std::strcmp(optarg, "nearest") != 0 && std::strcmp(optarg, "bilinear") != 0)
                refuse(std::string("--sampling is nearest or bilinear: ") + optarg);
            bilinear = std::strcmp(optarg, "bilinear") == 0;
            break;
        // Acts as soon as it is met: arguments after it are not parsed, and neither INPUT nor -o
        // is required.
        case 'h':
            std::fputs(USAGE, stdout);
            std::fputs(recordOptionsHelp().c_str(), stdout);
            return 0;
        case OPTION_VERSION:
            std::puts("orbiview-render " ORBIVIEW_VERSION);
            return 0;
        default:
            // Record options arrive here with codes from their own table. For an unknown option or
            // a missing argument getopt_long has already printed its message, so only the hint
            // follows.
            if (std::optional<RecordOption> recordOption = recordOptionFor(c, optarg)) {
                options.push_back(*recordOption);
                break;
            }
            std::fputs("Try orbiview-render --help\n", stderr);
            return EXIT_REFUSED;
        }
    }
    // After the loop optind is the index of the first argument that is not an option, so exactly
    // one must remain. An empty output covers both a missing -o and an empty name.
    if (argv.argc() - optind != 1 || output.empty())
        refuse("expected one INPUT and -o OUT.png (see --help)");

    const Panorama panorama = loadInput(argv.argv()[optind], options);
    const _orbiviewParams& params = panorama.params;
    if (panel && size)
        refuse("--size and --panel exclude each other");
    // The panel's output image: its client size by the display mode, placed at dest.
    int32_t destLeft = 0, destTop = 0;
    if (panel) {
        // size starts as the client area and getDestSize turns it into the frame's size in place,
        // while panel keeps the client size for the surface composed later.
        size = panel;
        getDestSize(size->width, size->height, destLeft, destTop, params.displayMode);
        if (size->width < 1 || size->height < 1)
            refuse("the display mode leaves no frame in that panel");
    }
    // Read after loading, so record options that change the window size count here.
    if (!size)
        size = Size{params.windowWidth, params.windowHeight};
    // The renderer addresses its destination as one block of rows.
    if (!timage::fitsOneBlock(size->width, size->height))
        refuse("the picture would be too large: " + std::to_string(size->width) + "x" +
               std::to_string(size->height));

    // Cleared to 0, which is black in the PNG, so pixels the pass does not write have a defined
    // value.
    timage frame(size->width, size->height, 4);
    for (int32_t y = 0; y < size->height; ++y)
        std::fill_n(frame.getRow(y), size->width, 0u);

    // The renderer gets a plain pointer to the image, so panorama must outlive it. It does: locals
    // are destroyed in reverse order, and panorama is declared earlier.
    const std::unique_ptr<PanoramaRender> renderer =
        makeRenderer(panorama.image.get(), params, panorama.fullSize);
    // Checked before any rendering, since the pass depends on the kernel.
    if (!renderer->kernelReady())
        exitWith(EXIT_FAILED, renderer->kernelFailure());
    renderView(*renderer, frame, panorama, view, bilinear);

    std::optional<std::string> error;
    if (panel) {
        // The surface has the full client size, and the frame is placed in it at destLeft,
        // destTop. The record's colours go through swapRedBlue because the finished pixels are
        // read as 0x00RRGGBB.
        Surface client(panel->width, panel->height);
        const Font titleFont(titleFontDescription());
        composePanel(client, &frame, destLeft, destTop, titleText(params), titleFont,
                     swapRedBlue(uint32_t(params.textColor)), swapRedBlue(uint32_t(params.outlineColor)));
        // writePng counts the stride in 32-bit pixels, not bytes: a row of 3200 bytes is a stride
        // of 800.
        error = writePng(output, client.row(0), client.width(), client.height(),
                         size_t(client.strideBytes()) / 4);
    } else {
        // The frame's rows follow one another without padding, so the stride equals the width.
        error = writePng(output, frame.getRow(0), size->width, size->height, size_t(size->width));
    }
    if (error)
        exitWith(EXIT_FAILED, *error);
    // Reached only once the PNG is in place, so this line on stdout also tells a script that the
    // picture was written. The angles come from the renderer, in radians, and can differ from
    // those given with --view.
    std::printf("view pan=%.6f tilt=%.6f fov=%.6f\n", radiansToDegrees(renderer->pan()),
                radiansToDegrees(renderer->tilt()), radiansToDegrees(renderer->fov()));
    return 0;
}
