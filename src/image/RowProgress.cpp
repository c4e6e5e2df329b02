#include "RowProgress.h"

#include <utility>

void RowProgress::finished(uint32_t rows)
{
    // The wake runs under the lock, so that stopWaking can promise that none runs afterwards.
    const std::lock_guard lock(mutex);
    finishedRows = rows;
    if (wake && rows >= wanted)
        std::exchange(wake, nullptr)();
}

uint32_t RowProgress::rows() const
{
    const std::lock_guard lock(mutex);
    return finishedRows;
}

void RowProgress::wakeWhen(uint32_t rows, std::function<void()> newWake)
{
    const std::lock_guard lock(mutex);
    if (finishedRows >= rows) {
        wake = nullptr;
        newWake();
        return;
    }
    wanted = rows;
    wake = std::move(newWake);
}

void RowProgress::stopWaking()
{
    const std::lock_guard lock(mutex);
    wake = nullptr;
}
