// orbiview-pack: makes a player file from a panorama JPEG and a viewer executable, and prints the
// parameter record of a player file.

#include <getopt.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <span>
#include <stdexcept>

#include "ArgumentVector.h"
#include "AtomicFile.h"
#include "ContainerOffset.h"
#include "EntryPoint.h"
#include "Exception.h"
#include "InputFile.h"
#include "JpegDecoder.h"
#include "JpegSession.h"
#include "MultiresFile.h"
#include "MultiresWriter.h"
#include "PlayerFile.h"
#include "RecordOptions.h"
#include "SystemServices.h"
#include "Utf8Path.h"
#include "ViewerControlsHelp.h"

namespace {

// Exit status 1 covers both --info finding no record and an output that could not be written; 2
// stands for input or usage that was turned down. A caller can tell the two meanings of 1 apart
// only by the mode it asked for and by the message.
constexpr int EXIT_NO_RECORD = 1;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_REFUSED = 2;

// The text ends in the heading "Record options:", so programMain has to print recordOptionsHelp()
// directly after it. New general options belong above that heading.
constexpr const char* USAGE =
    "usage: orbiview-pack [options] PANORAMA.jpg -o PLAYER\n"
    "       orbiview-pack --info PLAYER\n"
    "\n"
    "Writes PLAYER, a player file: the viewer executable with the panorama and a parameter record\n"
    "appended. Running PLAYER shows the panorama. Without options the picture is taken as an\n"
    "equirectangular panorama over 360 degrees whose vertical extent follows from its shape (a 2:1\n"
    "picture covers -90 to 90 degrees), the other fields as the defaults shown below; the options\n"
    "change any field of the record, later ones winning. Angles are degrees. --info prints the\n"
    "record of a player file made from any viewer, one `name = value` line per field, and the\n"
    "picture's size, and the levels and tiles of a multires player file; it exits with 1 when the\n"
    "file has no record. The whole picture is decoded first: one whose data is damaged or cut short\n"
    "is refused, naming the damage. A picture too large for one block of memory is packed as a\n"
    "multires player file: its full resolution and its halvings as tiles, and a smaller\n"
    "whole-panorama picture, which every viewer shows (the viewer shows that picture for now).\n"
    "\n"
    "  -o, --output PLAYER                the player file to write (replaced as a whole)\n"
    "      --viewer PATH                  the viewer executable (default: orbiview beside this tool)\n"
    "      --info PLAYER                  print the record of PLAYER\n"
    "      --multires                     pack a multires player file also when the picture fits\n"
    "                                     in one block\n"
    "      --allow-damaged                pack a picture whose data is damaged all the same (the\n"
    "                                     viewer shows what decodes of it)\n"
    "  -h, --help                         show this help\n"
    "      --version                      show the version\n"
    "\n"
    "Record options:\n";

// Ends the process through std::exit instead of throwing, so the catch blocks around some of its
// calls never see it, and code after a call can rely on the condition it checked.
[[noreturn]] void refuse(const std::string& message)
{
    std::fprintf(stderr, "orbiview-pack: %s\n", message.c_str());
    std::exit(EXIT_REFUSED);
}

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "orbiview-pack: %s\n", message.c_str());
    std::exit(EXIT_FAILED);
}

// Returns only when the file was read. The explicit move is needed because bytes is a member of a
// local, which a plain return would copy.
std::vector<uint8_t> readInput(const std::string& path)
{
    InputFile input = readInputFile(path);
    if (input.failure) refuse(*input.failure);
    return std::move(input.bytes);
}

// Why the picture, decoded whole, may not show as it should; none when its data is complete and
// clean.
std::optional<std::string> pictureProblem(const std::vector<uint8_t>& jpeg)
{
    // Filled by decodeJpeg with a description of the damage. A picture that decodes but leaves
    // text here still counts as a problem, so both the result and the text are tested.
    std::string damage;
    if (decodeJpeg(jpeg, &damage) && damage.empty()) return std::nullopt;
    // No picture and no description of damage: this case is put down to memory, not to the data.
    if (damage.empty()) return "there is not enough memory to check the picture data";
    return "the picture data is damaged: " + damage;
}

// The levels and tiles of a multires player file as `name = value` lines, for --info.
std::string describeLevels(const MultiresIndex& index)
{
    std::string text = "tile size = " + std::to_string(index.tileSize) + "\n";
    // The bound is inclusive because the level after the last tiled one is the whole-panorama
    // picture. With tiledLevels() at 3, levels 0 to 2 are listed with their tiles and level 3 only
    // with its size.
    for (int level = 0; level <= index.tiledLevels(); ++level) {
        const LevelSize size = index.levels[size_t(level)];
        text += "level " + std::to_string(level) + " = " + std::to_string(size.width) + "x" +
                std::to_string(size.height);
        if (level == index.tiledLevels()) {
            text += ", the whole-panorama picture\n";
            continue;
        }
        uint64_t bytes = 0;
        // A level's tiles are a contiguous run that ends where the next level's begins. For the
        // last tiled level this asks for firstTile(tiledLevels()), which therefore has to give the
        // end of the run.
        for (size_t t = index.firstTile(level); t < index.firstTile(level + 1); ++t) bytes += index.tiles[t].length;
        text += ", " + std::to_string(index.columns(level)) + "x" + std::to_string(index.rows(level)) +
                " tiles, " + std::to_string(bytes) + " bytes\n";
    }
    return text;
}

int printInfo(const std::string& path)
{
    // Tested first so that a file that cannot be opened is refused with status 2 and not reported
    // as one without a record.
    if (const std::optional<std::string> failure = unopenableFailure(path)) refuse(*failure);
    // The container begins where the file's own offset slot says, whichever viewer it was made from.
    const std::optional<uint64_t> offset = readOffsetSlot(path);
    const std::optional<std::string> description =
        offset ? describePlayerFile({path, *offset}) : std::nullopt;
    if (!description) {
        std::puts("no parameter record found");
        return EXIT_NO_RECORD;
    }
    std::fputs(description->c_str(), stdout);
    try {
        // The offset can be dereferenced here because a description exists only when there was
        // one. A null result means there are no levels to list. The record is already printed by
        // now, so a refusal below comes after that output.
        if (const std::unique_ptr<MultiresFile> file = MultiresFile::open({path, *offset}))
            std::fputs(describeLevels(file->index()).c_str(), stdout);
    } catch (const Exception& error) {
        refuse(error.what());
    }
    return 0;
}

bool stderrIsTerminal()
{
#ifdef _WIN32
    return _isatty(2);
#else
    return isatty(2);
#endif
}

// Prints what the writer does as one line rewritten in place, on a terminal only.
class ProgressLine {
public:
    // May be called far more often than the line changes: the fraction is cut to a whole percent,
    // and a repeated value prints nothing. For example 0.256 and 0.259 both give 25, so only the
    // first is written. The carriage return and the fixed width of three digits let each text
    // cover the previous one.
    void show(double fraction)
    {
        const int percent = int(fraction * 100);
        if (!terminal || percent == lastPercent) return;
        std::fprintf(stderr, "\rorbiview-pack: making tiles %3d%%", percent);
        lastPercent = percent;
    }
    // Ends the rewritten line so that later output starts on a fresh one. Off a terminal
    // lastPercent stays -1 and nothing is printed.
    ~ProgressLine()
    {
        if (lastPercent >= 0) std::fputs("\n", stderr);
    }

private:
    const bool terminal = stderrIsTerminal();
    // -1 is no possible percentage from 0 up, so a first report of 0% is still shown.
    int lastPercent = -1;
};

// Turns the exception of checkPanoramaSize into a yes or no; the message is dropped because a
// picture that does not fit is packed as multires instead of being refused.
bool fitsOneBlock(const JpegSize& size)
{
    try {
        checkPanoramaSize(size.width, size.height);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// The pictures of a multires player file, or the refusal.
MultiresPictures multiresPictures(const std::string& jpegPath, const std::vector<uint8_t>& jpeg, bool allowDamaged)
{
    MultiresOptions options;
    options.allowDamaged = allowDamaged;
    ProgressLine progress;
    // The callback holds a reference to progress, which is declared outside the try block and so
    // outlives the call that uses it.
    options.progress = [&](double fraction) { progress.show(fraction); };
    try {
        return makeMultiresPictures(jpeg, options);
    } catch (const DamagedPicture& error) {
        // Handled apart from other exceptions because only damage can be overridden, and the
        // message names the option for it.
        refuse(jpegPath + ": " + error.what() + " (--allow-damaged packs it all the same)");
    } catch (const Exception& error) {
        refuse(jpegPath + ": " + error.what());
    }
}

// Every check and every part in memory comes before the one write at the end, so a refusal leaves
// an existing output file as it was.
void pack(const std::string& jpegPath, const std::string& outputPath, const std::string& viewerPath,
          const std::vector<RecordOption>& options, bool allowDamaged, bool multires)
{
    const std::vector<uint8_t> jpeg = readInput(jpegPath);
    JpegSize size{};
    try {
        size = readJpegSize(jpeg);
        // From here on multires means the format really used, whether asked for or forced by the
        // size. Everything below has to test this value and not the option.
        multires = multires || !fitsOneBlock(size);
        // Only the single-picture format is checked by a full decode here. For multires,
        // makeMultiresPictures reports damage itself, as DamagedPicture.
        const std::optional<std::string> problem = multires ? std::nullopt : pictureProblem(jpeg);
        if (problem && !allowDamaged)
            refuse(jpegPath + ": " + *problem + " (--allow-damaged packs it all the same)");
    } catch (const Exception& error) {
        refuse(jpegPath + ": " + error.what());
    }

    _orbiviewParams params;
    if (const std::optional<std::string> error = recordForPicture(size.width, size.height, options, params)) {
        refuse(*error);
    }

    const std::vector<uint8_t> viewer = readInput(viewerPath);
    // The container is written straight after the viewer's bytes, and printInfo looks for it at
    // the offset in the slot, so the two must agree: a viewer of 1000000 bytes must hold 1000000.
    // An empty optional compares unequal, so a file without a slot is refused too.
    if (readOffsetSlot(viewerPath) != viewer.size()) {
        refuse(viewerPath + " is not a viewer whose offset slot holds its own size (stripped or changed after the build?)");
    }
    // The records after the viewer: a multires file adds its index and tiles behind the tag-0
    // picture, which is then the whole-panorama one.
    MultiresPictures pictures;
    // Declared outside the try block, like pictures and head, because the spans in parts point
    // into them until the file is written.
    MultiresRecords records;
    std::vector<uint8_t> head;
    try {
        if (multires) {
            pictures = multiresPictures(jpegPath, jpeg, allowDamaged);
            records = multiresRecords(pictures);
        }
        const std::span<const uint8_t> image = multires ? pictures.wholeJpeg : jpeg;
        // The last argument counts the bytes that follow the picture. It must cover the same
        // pieces that parts lists after wholeJpeg, or the head would describe another layout than
        // the one written.
        head = containerHead(params, image.size(),
                             records.index.size() + records.tilesHeader.size() + pictures.tiles.size());
    } catch (const std::length_error& error) {
        refuse(jpegPath + ": " + error.what());
    }
    // A failure leaves no half-written player file.
    const std::vector<std::span<const uint8_t>> parts =
        multires ? std::vector<std::span<const uint8_t>>{viewer, head, pictures.wholeJpeg, records.index,
                                                        records.tilesHeader, pictures.tiles}
                 : std::vector<std::span<const uint8_t>>{viewer, head, jpeg};
    if (const std::optional<std::string> error = writeFileAtomically(outputPath, parts, true)) {
        // The inputs were accepted and only the writing went wrong, hence fail and not refuse.
        fail(*error);
    }
}

} // namespace

int programMain(const std::string&, const std::vector<std::string>& arguments)
{
    // Codes for options without a short letter. They must differ from 'o' and 'h' and from the
    // codes of recordLongOptions(), since one switch handles them all.
    constexpr int OPTION_VIEWER = 1, OPTION_INFO = 2, OPTION_ALLOW_DAMAGED = 3, OPTION_VERSION = 4,
                  OPTION_MULTIRES = 5;
    std::vector<option> longOptions = {
        {"output", required_argument, nullptr, 'o'},
        {"viewer", required_argument, nullptr, OPTION_VIEWER},
        {"info", required_argument, nullptr, OPTION_INFO},
        {"allow-damaged", no_argument, nullptr, OPTION_ALLOW_DAMAGED},
        {"multires", no_argument, nullptr, OPTION_MULTIRES},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, OPTION_VERSION},
    };
    const std::vector<option> recordOptions = recordLongOptions();
    longOptions.insert(longOptions.end(), recordOptions.begin(), recordOptions.end());
    // getopt_long needs an all-zero entry to find the end of the table, so this has to be the last
    // one added.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    std::string output, viewer, info;
    std::vector<RecordOption> options;
    bool allowDamaged = false, multires = false;
    ArgumentVector argv("orbiview-pack", arguments);
    int c;
    while ((c = getopt_long(argv.argc(), argv.argv(), "o:h", longOptions.data(), nullptr)) != -1) {
        switch (c) {
        case 'o': output = optarg; break;
        case OPTION_VIEWER: viewer = optarg; break;
        case OPTION_INFO: info = optarg; break;
        case OPTION_ALLOW_DAMAGED: allowDamaged = true; break;
        case OPTION_MULTIRES: multires = true; break;
        case 'h':
            std::fputs(USAGE, stdout);
            std::fputs(recordOptionsHelp().c_str(), stdout);
            std::fputs("\n", stdout);
            std::fputs(viewerControlsHelp().c_str(), stdout);
            return 0;
        case OPTION_VERSION:
            std::puts("orbiview-pack " ORBIVIEW_VERSION);
            return 0;
        default:
            // Record options arrive here, as does the '?' that getopt_long returns for an unknown
            // option or a missing argument. Their order is kept, which lets later ones win.
            if (std::optional<RecordOption> recordOption = recordOptionFor(c, optarg)) {
                options.push_back(*recordOption);
                break;
            }
            std::fputs("Try orbiview-pack --help\n", stderr);
            return EXIT_REFUSED;
        }
    }
    // After the loop optind is the index of the first operand. For "-o player pano.jpg" there are
    // 4 arguments with the program name and optind is 3, which leaves 1.
    const int positional = argv.argc() - optind;

    if (!info.empty()) {
        // Refused instead of ignored, so that nobody takes a mixed command line for one that also
        // packed something.
        if (positional != 0 || !output.empty() || !viewer.empty() || !options.empty() ||
            allowDamaged || multires) {
            refuse("--info takes a player file and nothing else");
        }
        return printInfo(info);
    }
    if (positional != 1 || output.empty()) refuse("expected one PANORAMA.jpg and -o PLAYER (see --help)");
    // An empty path counts as not given, and the viewer is then looked for beside this executable,
    // whatever the current directory is.
    if (viewer.empty()) {
        const std::filesystem::path folder = pathFromUtf8(ownExecutablePath()).parent_path();
        viewer = utf8FromPath(folder / ORBIVIEW_VIEWER_FILE_NAME);
    }
    pack(argv.argv()[optind], output, viewer, options, allowDamaged, multires);
    return 0;
}
