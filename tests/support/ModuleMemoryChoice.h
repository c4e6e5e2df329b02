#pragma once
// Sets, while the object lives, whether modules may be loaded from memory; false makes every
// system take the private folder.

#include "ModuleLoader.h"

class ModuleMemoryChoice {
public:
    explicit ModuleMemoryChoice(bool allowed) : saved(LoadedModule::tryMemory.exchange(allowed)) {}
    ~ModuleMemoryChoice() { LoadedModule::tryMemory = saved; }
    ModuleMemoryChoice(const ModuleMemoryChoice&) = delete;
    ModuleMemoryChoice& operator=(const ModuleMemoryChoice&) = delete;

private:
    bool saved;
};
