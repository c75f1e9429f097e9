#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken promise of a parser is a finding like a crash: libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                                        \
    do {                                                                                                             \
        if (!(condition)) {                                                                                          \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                      \
            std::abort();                                                                                            \
        }                                                                                                            \
    } while (false)

// The input as a byte array of its own: Qt may rely on the terminating zero
// that raw fuzzer data lacks.
inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
