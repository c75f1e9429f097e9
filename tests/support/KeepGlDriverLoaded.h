#pragma once

#include <cstring>
#include <dlfcn.h>
#include <link.h>

// Mesa's GL driver keeps blocks for the life of the process through its own
// globals, and is unloaded when the display closes, before the leak check
// runs: the blocks would then count as leaked. Loaded drivers stay until exit.
inline void keepGlDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            if (std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
