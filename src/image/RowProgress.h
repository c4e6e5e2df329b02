#pragma once
// How many rows of a picture, from the top, its decode has finished while it still fills the
// picture in, so that another thread may read those rows before the decode ends. The decoder
// tells; a reader looks at the count, and may ask to be woken once the rows it needs are there.

#include <cstdint>
#include <functional>
#include <mutex>

class RowProgress {
public:
    // Decoder: rows 0 .. rows - 1 are final; rows never decreases. What the decoder wrote into
    // them happens before a reader's reading them once rows() tells of them. Runs the reader's
    // wake when it asked for no more rows than these.
    void finished(uint32_t rows);
    // Reader: the rows finished so far.
    uint32_t rows() const;
    // Reader: wake runs once `rows` rows are finished, on the decoder's thread (at once on the
    // caller's when they are already). It replaces a wake asked for before and runs once.
    void wakeWhen(uint32_t rows, std::function<void()> wake);
    // Reader: no wake runs any more; one that is running has returned.
    void stopWaking();

private:
    mutable std::mutex mutex;
    uint32_t finishedRows = 0;
    uint32_t wanted = 0;
    std::function<void()> wake;  // empty while nobody waits
};
