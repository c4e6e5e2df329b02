// orbiview-pack: makes a player file from a panorama JPEG and a viewer executable, and prints the
// parameter record of a player file.

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "ContainerOffset.h"
#include "Exception.h"
#include "JpegDecoder.h"
#include "PlayerFile.h"
#include "RecordOptions.h"
#include "SystemServices.h"

namespace {

constexpr int EXIT_NO_RECORD = 1;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_REFUSED = 2;

constexpr const char* USAGE =
    "usage: orbiview-pack [options] PANORAMA.jpg -o PLAYER\n"
    "       orbiview-pack --info PLAYER\n"
    "\n"
    "Writes PLAYER, a player file: the viewer executable with the panorama and a parameter record\n"
    "appended. Running PLAYER shows the panorama. Without options the picture is taken as an\n"
    "equirectangular panorama over 360 degrees whose vertical extent follows from its shape (a 2:1\n"
    "picture covers -90 to 90 degrees), rotating by itself in a 1024x640 window; the options below\n"
    "change any field of the record, later ones winning. Angles are degrees. --info prints the\n"
    "record of a player file made from any viewer, one `name = value` line per field, and the\n"
    "picture's size; it exits with 1 when the file has no record.\n"
    "\n"
    "  -o, --output PLAYER                the player file to write (replaced as a whole)\n"
    "      --viewer PATH                  the viewer executable (default: orbiview beside this tool)\n"
    "      --info PLAYER                  print the record of PLAYER\n"
    "  -h, --help                         show this help\n"
    "\n"
    "Record options:\n";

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

std::vector<uint8_t> readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) refuse("cannot read " + path + ": " + std::strerror(errno));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) refuse("cannot read " + path);
    return bytes;
}

int printInfo(const std::string& path)
{
    // The container begins where the file's own offset slot says, whichever viewer it was made from.
    const std::optional<uint64_t> offset = readOffsetSlot(path);
    const std::optional<std::string> description =
        offset ? describePlayerFile({path, *offset}) : std::nullopt;
    if (!description) {
        std::puts("no parameter record found");
        return EXIT_NO_RECORD;
    }
    std::fputs(description->c_str(), stdout);
    return 0;
}

// Writes the parts one after the other to a temporary file beside `path`, mode 0755, and renames
// it into place, so that a failure leaves no half-written player file.
void writePlayerFile(const std::string& path, const std::vector<std::span<const uint8_t>>& parts)
{
    const std::filesystem::path target(path);
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) fail("cannot create a file beside " + path + ": " + std::strerror(errno));
    bool written = fchmod(fd, 0755) == 0;
    for (std::span<const uint8_t> part : parts) {
        for (size_t done = 0; written && done < part.size();) {
            const ssize_t n = write(fd, part.data() + done, part.size() - done);
            if (n < 0 && errno == EINTR) continue;
            written = n > 0;
            if (written) done += size_t(n);
        }
    }
    written = fsync(fd) == 0 && written;
    const int error = errno;
    written = close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(written ? errno : error);
        unlink(temporary.c_str());
        fail("cannot write " + path + ": " + reason);
    }
}

void pack(const std::string& jpegPath, const std::string& outputPath, const std::string& viewerPath,
          const std::vector<RecordOption>& options)
{
    const std::vector<uint8_t> jpeg = readWholeFile(jpegPath);
    JpegSize size{};
    try {
        size = readJpegSize(jpeg);
        checkPanoramaSize(size.width, size.height);
    } catch (const Exception& error) {
        refuse(jpegPath + ": " + error.what());
    }

    _orbiviewParams params;
    if (const std::optional<std::string> error = recordForPicture(size.width, size.height, options, params)) {
        refuse(*error);
    }
    if (const std::optional<std::string> field = damagedField(params)) {
        refuse("the record would be unusable: " + *field + " = " +
               formatField(params, *std::find_if(recordFields().begin(), recordFields().end(),
                                                 [&](const RecordField& f) { return *field == f.name; })) +
               " (ranges need MIN < MAX, fields of view lie in (0, 180), windows in 100 .. 16384)");
    }

    const std::vector<uint8_t> viewer = readWholeFile(viewerPath);
    if (readOffsetSlot(viewerPath) != viewer.size()) {
        refuse(viewerPath + " is not a viewer whose offset slot holds its own size (stripped or changed after the build?)");
    }
    std::vector<uint8_t> head;
    try {
        head = containerHead(params, jpeg.size());
    } catch (const std::length_error& error) {
        refuse(jpegPath + ": " + error.what());
    }
    writePlayerFile(outputPath, {viewer, head, jpeg});
}

} // namespace

int main(int argc, char** argv)
{
    constexpr int OPTION_VIEWER = 1, OPTION_INFO = 2;
    std::vector<option> longOptions = {
        {"output", required_argument, nullptr, 'o'},
        {"viewer", required_argument, nullptr, OPTION_VIEWER},
        {"info", required_argument, nullptr, OPTION_INFO},
        {"help", no_argument, nullptr, 'h'},
    };
    const std::vector<option> recordOptions = recordLongOptions();
    longOptions.insert(longOptions.end(), recordOptions.begin(), recordOptions.end());
    longOptions.push_back({nullptr, 0, nullptr, 0});

    std::string output, viewer, info;
    std::vector<RecordOption> options;
    for (int c; (c = getopt_long(argc, argv, "o:h", longOptions.data(), nullptr)) != -1;) {
        switch (c) {
        case 'o': output = optarg; break;
        case OPTION_VIEWER: viewer = optarg; break;
        case OPTION_INFO: info = optarg; break;
        case 'h':
            std::fputs(USAGE, stdout);
            std::fputs(recordOptionsHelp().c_str(), stdout);
            return 0;
        default:
            if (std::optional<RecordOption> recordOption = recordOptionFor(c, optarg)) {
                options.push_back(*recordOption);
                break;
            }
            std::fputs("Try orbiview-pack --help\n", stderr);
            return EXIT_REFUSED;
        }
    }
    const int positional = argc - optind;

    if (!info.empty()) {
        if (positional != 0 || !output.empty() || !viewer.empty() || !options.empty()) {
            refuse("--info takes a player file and nothing else");
        }
        return printInfo(info);
    }
    if (positional != 1 || output.empty()) refuse("expected one PANORAMA.jpg and -o PLAYER (see --help)");
    if (viewer.empty()) viewer = (std::filesystem::path(ownExecutablePath()).parent_path() / "orbiview").string();
    pack(argv[optind], output, viewer, options);
    return 0;
}
