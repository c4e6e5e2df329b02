#include "PlayerFile.h"

#include <new>
#include <stdexcept>

#include "BinaryFile.h"
#include "ContainerOffset.h"
#include "Exception.h"
#include "FileKind.h"
#include "InputFile.h"
#include "JpegDecoder.h"
#include "RecordOptions.h"
#include "SystemServices.h"

namespace {

// A player file open for the record walk, with the size that bounds every seek.
class ContainerReader {
public:
    explicit ContainerReader(const PlayerFileLocation& location) : file(location.path, "rb")
    {
        if (file.isOpen()) fileSize = file.size().value_or(0);
    }

    // Walks the records from the container offset and stops at the payload of the first one with
    // `wantedTag`. Returns its length, or none when the walk ends first: at the bound `total`
    // (tested behind each skipped record only, so a first record is found whatever total holds),
    // at a short read, or at a length that is negative or points past the end of the file. Every
    // step moves forward by at least one record header, so the walk ends. A walk that ran into
    // the end of the file behind the total is marked cutShort: the container was not all copied.
    std::optional<int32_t> seekToRecord(uint64_t containerOffset, uint8_t wantedTag)
    {
        if (!file.isOpen() || containerOffset > fileSize || !file.seek(containerOffset)) return std::nullopt;
        position = containerOffset;
        int32_t total;
        if (!readInt32(total)) return std::nullopt;
        int64_t walked = 0;
        for (;;) {
            uint8_t tag;
            int32_t length;
            if (!readBytes(&tag, 1) || !readInt32(length)) return endOfFile();
            if (length < 0) return std::nullopt;
            if (tag == wantedTag) return length;
            if (!skip(length)) return endOfFile();
            walked += RECORD_HEADER_SIZE + length;
            if (walked >= total) return std::nullopt;
        }
    }

    uint64_t remaining() const { return fileSize - position; }
    uint64_t here() const { return position; }

    bool cutShort = false;

    bool readBytes(void* destination, size_t count)
    {
        if (!file.read(destination, count)) return false;
        position += count;
        return true;
    }

    size_t readSome(void* destination, size_t count)
    {
        const size_t got = file.readSome(destination, count);
        position += got;
        return got;
    }

private:
    std::nullopt_t endOfFile()
    {
        cutShort = true;
        return std::nullopt;
    }

    bool readInt32(int32_t& value)
    {
        unsigned char bytes[4];
        if (!readBytes(bytes, 4)) return false;
        value = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                        uint32_t(bytes[3]) << 24);
        return true;
    }

    bool skip(int32_t length)
    {
        if (uint64_t(length) > remaining() || !file.seek(position + uint64_t(length))) return false;
        position += uint64_t(length);
        return true;
    }

    BinaryFile file;
    uint64_t fileSize = 0;
    uint64_t position = 0;
};

void appendInt32(std::vector<uint8_t>& bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

// The tag-0 payload, or none; `cutShort` tells whether the file ended before it did.
std::optional<std::vector<uint8_t>> readImageRecord(const PlayerFileLocation& location,
                                                    bool& cutShort)
{
    ContainerReader reader(location);
    const std::optional<int32_t> length = reader.seekToRecord(location.containerOffset, TAG_IMAGE);
    cutShort = reader.cutShort || (length && uint64_t(*length) > reader.remaining());
    if (!length || cutShort) return std::nullopt;
    try {
        std::vector<uint8_t> jpeg(static_cast<size_t>(*length));
        if (!reader.readBytes(jpeg.data(), jpeg.size())) return std::nullopt;
        return jpeg;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace

PlayerFileLocation ownPlayerFile()
{
    return {ownExecutablePath(), ownContainerOffset()};
}

std::unique_ptr<_orbiviewParams> loadPlayerParams(const PlayerFileLocation& location)
{
    ContainerReader reader(location);
    if (!reader.seekToRecord(location.containerOffset, TAG_PARAMS)) return nullptr;
    // The record is read whatever the payload length says; what the file lacks stays zero.
    auto params = std::make_unique<_orbiviewParams>();
    reader.readSome(params.get(), sizeof(_orbiviewParams));
    return params;
}

std::optional<RecordExtent> findRecord(const PlayerFileLocation& location, uint8_t tag)
{
    ContainerReader reader(location);
    const std::optional<int32_t> length = reader.seekToRecord(location.containerOffset, tag);
    if (!length || uint64_t(*length) > reader.remaining()) return std::nullopt;
    return RecordExtent{reader.here(), uint32_t(*length)};
}

std::optional<std::vector<uint8_t>> loadPanoJpeg(const PlayerFileLocation& location)
{
    bool cutShort;
    return readImageRecord(location, cutShort);
}

std::optional<std::vector<uint8_t>> loadCheckedPanoJpeg(const PlayerFileLocation& location)
{
    bool cutShort;
    std::optional<std::vector<uint8_t>> jpeg = readImageRecord(location, cutShort);
    if (cutShort) {
        throw Exception("The player file is incomplete: " + fileNameOf(location.path) +
                        " ends before its panorama does. Copy or download it again.");
    }
    if (!jpeg) return std::nullopt;
    try {
        readJpegSize(*jpeg);
    } catch (const Exception& error) {
        throw Exception(unreadablePicture("The panorama in " + fileNameOf(location.path), *jpeg,
                                          error.what()));
    }
    return jpeg;
}

std::unique_ptr<timage> loadPanoImage(const PlayerFileLocation& location)
{
    const std::optional<std::vector<uint8_t>> jpeg = loadCheckedPanoJpeg(location);
    return jpeg ? decodeJpeg(*jpeg) : nullptr;
}

std::vector<uint8_t> containerHead(const _orbiviewParams& params, uint64_t jpegLength,
                                   uint64_t laterRecordsBytes)
{
    constexpr uint64_t paramsRecord = RECORD_HEADER_SIZE + PARAMS_SIZE;
    if (jpegLength > uint64_t(MAX_PLAYER_JPEG_BYTES)) {
        throw std::length_error("the JPEG is too long for a player file");
    }
    const uint64_t total = paramsRecord + RECORD_HEADER_SIZE + jpegLength + laterRecordsBytes;
    if (total > uint64_t(INT32_MAX)) throw std::length_error("the pictures are too long for a player file");
    std::vector<uint8_t> bytes;
    appendInt32(bytes, int32_t(total));
    bytes.push_back(TAG_PARAMS);
    appendInt32(bytes, PARAMS_SIZE);
    const auto* record = reinterpret_cast<const uint8_t*>(&params);
    bytes.insert(bytes.end(), record, record + PARAMS_SIZE);
    const std::vector<uint8_t> imageHeader = recordHeader(TAG_IMAGE, jpegLength);
    bytes.insert(bytes.end(), imageHeader.begin(), imageHeader.end());
    return bytes;
}

std::vector<uint8_t> recordHeader(uint8_t tag, uint64_t length)
{
    if (length > uint64_t(INT32_MAX)) throw std::length_error("a record is too long for a player file");
    std::vector<uint8_t> bytes = {tag};
    appendInt32(bytes, int32_t(length));
    return bytes;
}

std::optional<std::string> describePlayerFile(const PlayerFileLocation& location)
{
    const std::unique_ptr<_orbiviewParams> params = loadPlayerParams(location);
    if (!params) return std::nullopt;
    std::string text = formatRecord(*params);
    std::string image = "none";
    if (const std::optional<std::vector<uint8_t>> jpeg = loadPanoJpeg(location)) {
        try {
            const JpegSize size = readJpegSize(*jpeg);
            image = std::to_string(size.width) + "x" + std::to_string(size.height);
        } catch (const Exception&) {
            // A header that cannot be read: no image.
        }
    }
    return text + "image = " + image + "\n";
}
