#pragma once
// The number of threads of this process, as the system lists them (0 when it cannot be told).
int threadCount();
