#include "ContainerOffset.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "BinaryFile.h"

namespace {

constexpr size_t MARKER_SIZE = 16;
constexpr size_t VALUE_SIZE = 8;
constexpr size_t SLOT_SIZE = MARKER_SIZE + VALUE_SIZE;

// The slot itself. volatile keeps the compiler from folding the value (which changes after
// linking) and from copying the marker into code; the bytes live only here.
volatile const unsigned char offsetSlot[SLOT_SIZE] = {
    0xA7, 'O', 'r', 'b', 'i', 'v', 'i', 'e', 'w', '-', 'o', 'f', 'f', 's', 'e', 't',
    0, 0, 0, 0, 0, 0, 0, 0,
};

using Marker = std::array<unsigned char, MARKER_SIZE>;

// The search pattern, read from the slot at run time.
Marker markerPattern()
{
    Marker marker;
    for (size_t i = 0; i < MARKER_SIZE; ++i) marker[i] = offsetSlot[i];
    return marker;
}

uint64_t decodeLittleEndian(const unsigned char* bytes)
{
    uint64_t value = 0;
    for (size_t i = VALUE_SIZE; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

// Start positions of the marker within the file's bytes [0, end), at most maxCount of them.
std::vector<uint64_t> findMarkers(BinaryFile& file, uint64_t end, size_t maxCount)
{
    constexpr size_t CHUNK = 1 << 20;
    const Marker marker = markerPattern();
    const std::boyer_moore_horspool_searcher searcher(marker.begin(), marker.end());
    std::vector<unsigned char> buffer(MARKER_SIZE - 1 + CHUNK);
    std::vector<uint64_t> found;
    if (!file.seek(0)) return found;
    // buffer[0, kept) are the last bytes of the previous chunk, at file position bufferStart, so a
    // marker across a chunk border is found once.
    uint64_t bufferStart = 0;
    size_t kept = 0;
    while (found.size() < maxCount && bufferStart + kept < end) {
        const size_t wanted = size_t(std::min<uint64_t>(CHUNK, end - (bufferStart + kept)));
        const size_t got = file.readSome(buffer.data() + kept, wanted);
        if (got == 0) break;
        const auto filled = buffer.begin() + ptrdiff_t(kept + got);
        for (auto at = std::search(buffer.begin(), filled, searcher); at != filled && found.size() < maxCount;
             at = std::search(at + 1, filled, searcher)) {
            found.push_back(bufferStart + uint64_t(at - buffer.begin()));
        }
        const size_t next = std::min(kept + got, MARKER_SIZE - 1);
        std::copy(filled - ptrdiff_t(next), filled, buffer.begin());
        bufferStart += kept + got - next;
        kept = next;
    }
    return found;
}

} // namespace

uint64_t ownContainerOffset()
{
    unsigned char value[VALUE_SIZE];
    for (size_t i = 0; i < VALUE_SIZE; ++i) value[i] = offsetSlot[MARKER_SIZE + i];
    return decodeLittleEndian(value);
}

std::optional<std::string> stampOffsetSlot(const std::string& path)
{
    BinaryFile file(path, "r+b");
    if (!file.isOpen()) return "cannot open " + path + ": " + std::strerror(errno);
    const std::optional<uint64_t> size = file.size();
    if (!size) return "cannot tell the size of " + path;
    const std::vector<uint64_t> markers = findMarkers(file, *size, 2);
    if (markers.size() != 1) {
        return path + (markers.empty() ? " has no offset slot" : " has more than one offset slot");
    }
    unsigned char value[VALUE_SIZE];
    for (size_t i = 0; i < VALUE_SIZE; ++i) value[i] = static_cast<unsigned char>(*size >> (8 * i));
    if (!file.seek(markers[0] + MARKER_SIZE) || !file.write(value, VALUE_SIZE)) {
        return "cannot write the offset slot of " + path + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

std::optional<uint64_t> readOffsetSlot(const std::string& path)
{
    BinaryFile file(path, "rb");
    if (!file.isOpen()) return std::nullopt;
    const std::optional<uint64_t> size = file.size();
    if (!size) return std::nullopt;
    const std::vector<uint64_t> first = findMarkers(file, *size, 1);
    if (first.empty()) return std::nullopt;
    unsigned char value[VALUE_SIZE];
    if (!file.seek(first[0] + MARKER_SIZE) || !file.read(value, VALUE_SIZE)) return std::nullopt;
    const uint64_t offset = decodeLittleEndian(value);
    if (offset < first[0] + SLOT_SIZE || offset > *size) return std::nullopt;
    // Any second slot in front of the container makes the executable part ambiguous.
    if (findMarkers(file, offset, 2).size() != 1) return std::nullopt;
    return offset;
}
