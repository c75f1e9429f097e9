/*
 * Wraps DPAPI: the input is lent to the system as a blob, and the blob it allocates comes back as
 * a string, or nullopt on failure.
 */
#include "DataProtection.h"

#include <windows.h>
#include <dpapi.h>

namespace {

// Takes over the blob: once copied, the buffer, which may hold plain text, is zeroed and then
// freed with LocalFree.
std::optional<std::string> fromBlob(DATA_BLOB &blob)
{
    std::string out(reinterpret_cast<const char *>(blob.pbData), blob.cbData);
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return out;
}

// Borrows the bytes without copying, so `data` must outlive the blob.
DATA_BLOB toBlob(const std::string &data)
{
    DATA_BLOB blob;
    blob.pbData = reinterpret_cast<BYTE *>(const_cast<char *>(data.data()));
    blob.cbData = static_cast<DWORD>(data.size());
    return blob;
}

} // namespace

// DPAPI ties the data to the user's logon; no key file is involved.
namespace DataProtection {

std::optional<std::string> protect(const std::string &plain, const std::string &)
{
    DATA_BLOB in = toBlob(plain);
    DATA_BLOB out{};
    // With UI forbidden, the call fails rather than showing a prompt.
    if (!CryptProtectData(&in, L"Quillo", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    return fromBlob(out);
}

std::optional<std::string> unprotect(const std::string &sealed, const std::string &)
{
    DATA_BLOB in = toBlob(sealed);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    return fromBlob(out);
}

} // namespace DataProtection
