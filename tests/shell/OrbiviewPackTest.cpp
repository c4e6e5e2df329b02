// orbiview-pack run as a program: player files written and read back with --info, refusals.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "ContainerOffset.h"
#include "Exception.h"
#include "JpegDecoder.h"
#include "MultiresFile.h"
#include "PlayerFile.h"
#include "RecordOptions.h"
#include "TestSupport.h"

namespace {

// The `name = value` lines of --info.
std::map<std::string, std::string> infoFields(const std::string& text)
{
    std::map<std::string, std::string> fields;
    // The step sits at the end of the body, because the next start depends on where this line
    // ended. A last line without a newline is read too: substr then takes the rest of the text.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        // The split is at the first " = ", so a value may contain one itself: "title = Harbour =
        // bay, at dusk" gives the name "title" and the value "Harbour = bay, at dusk". Lines
        // without it are dropped, and a repeated name keeps its last value.
        const size_t equals = line.find(" = ");
        if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 3);
        // npos + 1 would wrap to 0 and start the loop over, so an unterminated last line jumps to
        // the end instead.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return fields;
}

// The JPEG's bytes up to the end of its start-of-scan header, where the picture data begins.
std::vector<uint8_t> headerOf(const std::vector<uint8_t>& jpeg)
{
    for (size_t i = 0; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {  // SOS, then its big-endian length
            // The length counts its own two bytes but not the marker's two: a header at 600 with
            // length 12 ends at 614.
            const size_t end = i + 2 + size_t(jpeg[i + 2] << 8 | jpeg[i + 3]);
            return {jpeg.begin(), jpeg.begin() + ptrdiff_t(end)};
        }
    }
    return {};
}

// Puts a 32x16 panorama on disk and names a player file that does not exist until a test packs it.
// Tests run the program through pack() and judge it by exit code, output and files.
class OrbiviewPackTest : public ::testing::Test {
protected:
    OrbiviewPackTest() { writeFile(panorama, encodeJpeg(rgbPicture(32, 16, [](int x, int y) { return uint32_t(x << 16 | y); }))); }

    ProcessResult pack(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), ORBIVIEW_PACK);
        return runProcess(arguments);
    }

    // Declared first: the paths below are made from it, and members are initialised in this order,
    // before the constructor writes the panorama.
    TempDir dir;
    const std::string panorama = dir.path("panorama.jpg");
    const std::string player = dir.path("player");
};

TEST_F(OrbiviewPackTest, EveryFieldRoundTripsThroughSetAndInfo)
{
    // The comparison is on text, so each value is written the way --info prints it. Doubles come
    // back with up to 17 significant digits: 45.1 would be printed as 45.100000000000001 and fail,
    // while 7.25 is exact and stays short.
    const std::map<std::string, std::string> values = {
        {"windowWidth", "801"},       {"windowHeight", "602"},          {"panMin", "-170.125"},
        {"panMax", "170.00000000000003"}, {"tiltMin", "-60.333333333333336"}, {"tiltMax", "45.100000000000001"},
        {"fovMin", "7.25"},           {"fovMax", "101.5"},              {"startPan", "12.5"},
        {"startTilt", "-3.75"},       {"startFov", "66.599999999999994"}, {"spherical", "0"},
        {"dragInertia", "0.25"},      {"dragSpeed", "2.5"},             {"textColor", "0x123456"},
        {"outlineColor", "0xABCDEF"}, {"interpolationMode", "2"},       {"autoRotate", "0"},
        {"autoPanSpeed", "-1.5"},     {"autoTiltSpeed", "0.75"},        {"autoZoomFactor", "1.05"},
        {"idleDelay", "12"},          {"wrapPan", "0"},                 {"title", "Harbour = bay, at dusk"},
        {"screenSaver", "1"},         {"displayMode", "1"},             {"useDirectDraw", "1"},
    };
    std::vector<std::string> arguments = {panorama, "-o", player};
    // Driven by the program's own field table, so a field added there without a value above fails
    // here. A value that has no field shows up in the comparison with --info below.
    for (const RecordField& field : recordFields()) {
        ASSERT_TRUE(values.count(field.name)) << "no test value for " << field.name;
        arguments.push_back("--set");
        arguments.push_back(std::string(field.name) + "=" + values.at(field.name));
    }
    const ProcessResult packed = pack(arguments);
    ASSERT_EQ(packed.exitCode, 0) << packed.err;

    const ProcessResult info = pack({"--info", player});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    std::map<std::string, std::string> expected = values;
    expected["image"] = "32x16";
    EXPECT_EQ(infoFields(info.out), expected);
    // infoFields drops lines without " = " and merges repeated names; the line count catches both.
    // The 27 values and the image line make 28.
    EXPECT_EQ(std::count(info.out.begin(), info.out.end(), '\n'), std::ssize(values) + 1);

    // The viewer unchanged in front, the JPEG unchanged in the container, an executable file.
    const std::vector<uint8_t> viewer = readFile(ORBIVIEW_VIEWER), written = readFile(player);
    // Checked first, as std::equal below reads as many bytes of the player file as the viewer has.
    ASSERT_GT(written.size(), viewer.size());
    EXPECT_TRUE(std::equal(viewer.begin(), viewer.end(), written.begin()));
    EXPECT_EQ(loadPanoJpeg({player, viewer.size()}), readFile(panorama));
#ifndef _WIN32
    using std::filesystem::perms;
    // An exact match, 0755: an extra write bit for group or others fails as much as a missing
    // execute bit.
    EXPECT_EQ(std::filesystem::status(player).permissions(),
              perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                  perms::others_exec);
#endif
}

TEST_F(OrbiviewPackTest, FriendlyOptionsAndDefaults)
{
    struct Case {
        std::vector<std::string> options;
        std::map<std::string, std::string> expected;  // some of the --info lines
    };
    // The tilt range follows from the pan range and the picture's shape: 360 degrees over 32x16
    // pixels make 360 * 16 / 32 = 180 degrees of height, so -90 to 90. A pan range of 0,180 makes
    // 90, so tiltMax is 45, and panning no longer wraps. Of options for the same field the last
    // one counts, whether --set or --title.
    const Case cases[] = {
        {{}, {{"tiltMin", "-90"}, {"tiltMax", "90"}, {"wrapPan", "1"}, {"title", ""}, {"windowWidth", "1024"}}},
        {{"--title", "Harbour", "--window", "800x600", "--start", "10,-5,60", "--no-auto-rotate", "--screen-saver"},
         {{"title", "Harbour"}, {"windowWidth", "800"}, {"windowHeight", "600"}, {"startPan", "10"},
          {"startTilt", "-5"}, {"startFov", "60"}, {"autoRotate", "0"}, {"screenSaver", "1"}}},
        {{"--pan-range", "0,180", "--set", "title=Half", "--title", "Later wins"},
         {{"tiltMax", "45"}, {"wrapPan", "0"}, {"title", "Later wins"}}},
        {{"--title", "Z\u00FCrich \u2014 360\u00B0 \u20AC"}, {{"title", "Z\u00FCrich \u2014 360\u00B0 \u20AC"}}},
    };
    // Each case writes over the player file of the one before, so replacing an existing output is
    // covered as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "defaults" : c.options.front());
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {panorama, "-o", player});
        const ProcessResult packed = pack(arguments);
        ASSERT_EQ(packed.exitCode, 0) << packed.err;
        const std::map<std::string, std::string> fields = infoFields(pack({"--info", player}).out);
        for (const auto& [name, value] : c.expected) EXPECT_EQ(fields.at(name), value) << name;
    }
}

TEST_F(OrbiviewPackTest, RefusesWhatMakesNoSenseWithExitCode2)
{
    const std::string notJpeg = dir.path("not.jpg"), huge = dir.path("huge.jpg"), changed = dir.path("changed");
    writeFile(notJpeg, {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'});
    std::vector<uint8_t> hugeJpeg = readFile(panorama);
    for (size_t i = 0; i + 8 < hugeJpeg.size(); ++i) {
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {  // SOF0: height and width, big-endian
            hugeJpeg[i + 5] = 0x40, hugeJpeg[i + 6] = 0, hugeJpeg[i + 7] = 0x40, hugeJpeg[i + 8] = 0;
            break;
        }
    }
    writeFile(huge, hugeJpeg);
    // A viewer changed after the build (the build already strips it): some of its end cut off.
    const std::vector<uint8_t> viewer = readFile(ORBIVIEW_VIEWER);
    writeFile(changed, {viewer.begin(), viewer.end() - 100});

    struct Case {
        std::vector<std::string> arguments;
        const char* message;  // a part of the message
    };
    const Case cases[] = {
        {{notJpeg, "-o", player}, "Not a JPEG file"},
        // Beyond one block, so packed as multires; its data ends long before its 16384 rows.
        {{huge, "-o", player}, "the picture data is damaged"},
        {{dir.path("missing.jpg"), "-o", player}, "cannot read"},
        {{"--viewer", changed, panorama, "-o", player}, "offset slot"},
        {{"--viewer", panorama, panorama, "-o", player}, "offset slot"},
        {{"--fov-range", "0,90", panorama, "-o", player}, "fovMin"},
        {{"--fov-range", "10,180", panorama, "-o", player}, "fovMax"},
        {{"--fov-range", "90,10", panorama, "-o", player}, "fovMax"},
        {{"--pan-range", "10,10", panorama, "-o", player}, "panMax"},
        {{"--tilt-range", "5,-5", panorama, "-o", player}, "tiltMax"},
        {{"--set", "fovMin=-5", panorama, "-o", player}, "fovMin: -5 is outside 0 .. 180 (the ends excluded)"},
        {{"--set", "fovMin=130", panorama, "-o", player}, "fovMax: 120 is below fovMin (130)"},
        {{"--set", "interpolationMode=5", panorama, "-o", player}, "interpolationMode: 5 is outside 0 .. 4"},
        {{"--start", "nan,0,80", panorama, "-o", player}, "not a finite number"},
        {{"--set", "startFov=inf", panorama, "-o", player}, "not a finite number"},
        {{"--window", "50x50", panorama, "-o", player}, "outside"},
        {{"--set", "bogus=1", panorama, "-o", player}, "no field"},
        {{"--projection", "spherical", panorama, "-o", player}, "not one of"},
        {{"--title", "\u6E2F", panorama, "-o", player}, "the character U+6E2F (\u6E2F) has no Windows-1252 form"},
        {{panorama}, "expected one PANORAMA.jpg"},
        {{panorama, panorama, "-o", player}, "expected one PANORAMA.jpg"},
        {{"--bogus", panorama, "-o", player}, "bogus"},  // in getopt's words, which vary
        {{"--info", player, panorama}, "--info takes"},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& argument : c.arguments) trace += argument + " ";
        SCOPED_TRACE(trace);
        const ProcessResult result = pack(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(player));
    }
    // Nothing but the inputs is left behind: no temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path("")), {}), 4);
}

// Paths reach the tool and its files as they are, whatever characters they have.
TEST_F(OrbiviewPackTest, PathsBeyondAscii)
{
    // The name mixes UTF-8 sequences of two, three and four bytes; the last character needs a
    // surrogate pair in UTF-16. The u8 literal fixes the bytes whatever character set the compiler
    // uses for plain strings.
    constexpr char8_t NAME[] = u8"H\u00e4fen \u6e2f\U0001F30A";
    const std::string jpeg = dir.path(reinterpret_cast<const char*>(NAME) + std::string(".jpg"));
    const std::string named = dir.path(reinterpret_cast<const char*>(NAME));
    writeFile(jpeg, readFile(panorama));
    const ProcessResult packed = pack({jpeg, "-o", named});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    // A path made from char8_t is read as UTF-8 by the standard library, so this looks for the
    // real name and would miss a garbled one.
    EXPECT_TRUE(std::filesystem::exists(dir.native() / std::filesystem::path(NAME)));
    EXPECT_EQ(infoFields(pack({"--info", named}).out).at("image"), "32x16");
}

// A file that cannot be read and a picture whose data does not decode whole are refused, naming
// the file and the fault; --allow-damaged lets the damaged picture through, never the unreadable
// file.
TEST_F(OrbiviewPackTest, RefusesUnreadableFilesAndDamagedPictures)
{
    const std::vector<uint8_t> jpeg = readFile(panorama), header = headerOf(jpeg);
    ASSERT_FALSE(header.empty());
    const std::string folder = dir.path("folder.jpg"), missing = dir.path("missing.jpg");
    const std::string cutShort = dir.path("cut-short.jpg"), garbage = dir.path("garbage.jpg");
    std::filesystem::create_directory(dir.native() / "folder.jpg");
    writeFile(cutShort, Bytes().append(header).append(&jpeg[header.size()], 40).data);
    // Picture data that is no Huffman code of the header's tables, without a marker, then the end.
    Bytes noise = Bytes().append(header);
    for (int i = 0; i < 400; ++i) noise.u8(uint8_t(i * 37 % 255));
    writeFile(garbage, noise.u8(0xFF).u8(0xD9).data);

    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;  // a part of the message, or "" when it packs
    };
    const std::string isFolder = "cannot read " + folder + ": it is a folder";
    const std::string isMissing = "cannot read " + missing + ": there is no such file";
    std::vector<Case> cases = {
        {{folder, "-o", player}, 2, isFolder},
        {{"--allow-damaged", folder, "-o", player}, 2, isFolder},
        {{missing, "-o", player}, 2, isMissing},
        {{"--viewer", folder, panorama, "-o", player}, 2, isFolder},
        {{"--info", folder}, 2, isFolder},
        {{"--info", missing}, 2, isMissing},
        {{cutShort, "-o", player}, 2, cutShort + ": the picture data is damaged: Premature end"},
        {{garbage, "-o", player}, 2, garbage + ": the picture data is damaged: Corrupt JPEG data"},
        {{"--allow-damaged", cutShort, "-o", player}, 0, ""},
        {{"--allow-damaged", garbage, "-o", player}, 0, ""},
        {{"--multires", cutShort, "-o", player}, 2, cutShort + ": the picture data is damaged: "},
        {{"--multires", "--allow-damaged", cutShort, "-o", player}, 0, ""},
    };
#ifndef _WIN32
    // A FIFO without a writer and an endless device are refused at once, not waited for or read.
    const std::string fifo = dir.path("fifo.jpg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& device : {fifo, std::string("/dev/zero")}) {
        const std::string notRegular = "cannot read " + device + ": it is not a regular file";
        cases.push_back({{device, "-o", player}, 2, notRegular});
        cases.push_back({{"--viewer", device, panorama, "-o", player}, 2, notRegular});
        cases.push_back({{"--info", device}, 2, notRegular});
    }
#endif
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& argument : c.arguments) trace += argument + " ";
        SCOPED_TRACE(trace);
        std::filesystem::remove(player);
        const ProcessResult result = pack(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(std::filesystem::exists(player), c.exitCode == 0);
        if (c.message.empty()) {
            EXPECT_EQ(result.err, "");
        } else {
            // One line, the program's name in front.
            EXPECT_EQ(result.err.rfind("orbiview-pack: ", 0), 0u) << result.err;
            EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
    }
}

// A readable file without a record is an answer, not a refusal: exit code 1 instead of 2, with the
// text on standard output. The viewer here has no container behind it, and the JPEG is no
// executable at all.
TEST_F(OrbiviewPackTest, InfoWithoutARecordExits1)
{
    for (const std::string& file : {std::string(ORBIVIEW_VIEWER), panorama}) {
        SCOPED_TRACE(file);
        const ProcessResult info = pack({"--info", file});
        EXPECT_EQ(info.exitCode, 1);
        EXPECT_EQ(info.out, "no parameter record found\n");
    }
}

TEST_F(OrbiviewPackTest, InfoReadsPlayerFilesOfAnyViewer)
{
    // The probe is a stamped executable of another size than the viewer's.
    ASSERT_EQ(pack({"--viewer", PLAYER_FILE_PROBE, "--title", "Probe", panorama, "-o", player}).exitCode, 0);
    // No viewer is named here, so --info has to find the container from the player file alone.
    const ProcessResult info = pack({"--info", player});
    ASSERT_EQ(info.exitCode, 0);
    EXPECT_EQ(infoFields(info.out).at("title"), "Probe");
    EXPECT_EQ(runProcess({player}).out, "params = Probe\nimage = 32x16\n");  // the readers agree
}

// A multires player file keeps a tag-0 picture that the readers of one picture show, and --info
// lists its levels; a damaged index is refused by name.
TEST_F(OrbiviewPackTest, MultiresFilesPlayAndDescribeTheirLevels)
{
    ASSERT_EQ(pack({"--multires", panorama, "-o", player}).exitCode, 0);
    const PlayerFileLocation location = {player, *readOffsetSlot(player)};
    const std::unique_ptr<timage> whole = loadPanoImage(location);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getWidth(), 16);
    EXPECT_EQ(whole->getHeight(), 8);
    const std::map<std::string, std::string> fields = infoFields(pack({"--info", player}).out);
    EXPECT_EQ(fields.at("image"), "16x8");
    EXPECT_EQ(fields.at("tile size"), "512");
    EXPECT_EQ(fields.at("level 0").rfind("32x16, 1x1 tiles, ", 0), 0u) << fields.at("level 0");
    EXPECT_EQ(fields.at("level 1"), "16x8, the whole-panorama picture");
    const std::unique_ptr<MultiresFile> file = MultiresFile::open(location);
    ASSERT_TRUE(file);
    const std::optional<std::vector<uint8_t>> tile = file->readTile(0, 0, 0);
    ASSERT_TRUE(tile);
    EXPECT_EQ(readJpegSize(*tile).width, 32);

    // The index's version (its first payload bytes) made one no reader knows.
    const std::optional<RecordExtent> index = findRecord(location, TAG_MULTIRES_INDEX);
    ASSERT_TRUE(index);
    std::vector<uint8_t> damaged = readFile(player);
    damaged[index->offset] = 0x7F;
    writeFile(player, damaged);
    const ProcessResult info = pack({"--info", player});
    EXPECT_EQ(info.exitCode, 2);
    EXPECT_NE(info.err.find("player: The multires index is damaged: its version 127"), std::string::npos) << info.err;
    EXPECT_THROW(MultiresFile::open(location), Exception);
    EXPECT_TRUE(loadPanoImage(location));  // the tag-0 picture still shows
}

// A grey width x height JPEG of a ramp across, encoded row by row so that no picture of its size
// is held.
std::vector<uint8_t> greyRamp(int width, int height)
{
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) row[size_t(x)] = uint8_t(x / 7);
    JpegPicture picture{width, height, JCS_GRAYSCALE, JCS_UNKNOWN, false, {}};
    picture.row = [&](int) { return row.data(); };
    return encodeJpeg(picture, 75);
}

// The cheapest picture beyond one block: JPEG's widest rows, a few more of them than one block
// holds.
TEST_F(OrbiviewPackTest, PicturesBeyondOneBlockPackAsMultires)
{
    const std::string strip = dir.path("strip.jpg");
    writeFile(strip, greyRamp(65500, 4099));
    const ProcessResult packed = pack({strip, "-o", player});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    EXPECT_EQ(packed.err, "");  // no progress line off a terminal
    const std::map<std::string, std::string> fields = infoFields(pack({"--info", player}).out);
    EXPECT_EQ(fields.at("level 0").rfind("65500x4099, 128x9 tiles, ", 0), 0u) << fields.at("level 0");
    EXPECT_EQ(fields.at("level 3"), "8188x513, the whole-panorama picture");
    EXPECT_EQ(fields.at("image"), "8188x513");
}

} // namespace
