#include "DataProtection.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

class KeyHolder
{
public:
    Key key{};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

bool readAll(int fd, unsigned char *data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool writeAll(int fd, const unsigned char *data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// A fresh key written in full and synced under a name of its own beside
// `path` (mode 0600); that name, or empty when the writing failed.
std::string writeFreshKey(const std::string &path)
{
    std::string partial = path + ".XXXXXX";
    const int fd = ::mkostemp(partial.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    KeyHolder fresh;
    randombytes_buf(fresh.key.data(), fresh.key.size());
    const bool ok = writeAll(fd, fresh.key.data(), fresh.key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(partial.c_str());
        return {};
    }
    return partial;
}

// The key's new name itself on disk too.
void syncFolder(const std::string &folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The first key: linked to its place once written in full, so a start killed
// while writing never leaves a short key there. The first link wins
// (EEXIST): two starts cannot end with different keys.
bool createKey(const std::string &folder, const std::string &path)
{
    const std::string partial = writeFreshKey(path);
    if (partial.empty())
        return false;
    const bool ok = ::link(partial.c_str(), path.c_str()) == 0 || errno == EEXIST;
    ::unlink(partial.c_str());
    if (ok)
        syncFolder(folder);
    return ok;
}

// A key file cut short (a full disk, or written in place by an older
// version that was killed) seals nothing and opens nothing: a fresh key is
// renamed over it, so that a new login is kept again.
bool replaceKey(const std::string &folder, const std::string &path)
{
    const std::string partial = writeFreshKey(path);
    if (partial.empty())
        return false;
    if (::rename(partial.c_str(), path.c_str()) != 0) {
        ::unlink(partial.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

enum class KeyFile { Read, Missing, Short, Unopenable };

KeyFile readKey(const std::string &path, Key &key)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? KeyFile::Missing : KeyFile::Unopenable;
    const bool ok = readAll(fd, key.data(), key.size());
    ::close(fd);
    return ok ? KeyFile::Read : KeyFile::Short;
}

// The per-user key, created on first use.
bool loadKey(const std::string &folder, bool create, Key &key)
{
    const std::string path = folder + "/cookies.key";
    switch (readKey(path, key)) {
    case KeyFile::Read:
        return true;
    case KeyFile::Missing:
        if (!create || !createKey(folder, path))
            return false;
        break;
    case KeyFile::Short:
        if (!create || !replaceKey(folder, path))
            return false;
        break;
    case KeyFile::Unopenable:
        return false;
    }
    return readKey(path, key) == KeyFile::Read;
}

} // namespace

namespace DataProtection {

std::optional<std::string> protect(const std::string &plain, const std::string &keyFolder)
{
    if (sodium_init() < 0)
        return std::nullopt;
    KeyHolder holder;
    if (!loadKey(keyFolder, true, holder.key))
        return std::nullopt;
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.data()), plain.size(), out,
                          holder.key.data());
    return sealed;
}

std::optional<std::string> unprotect(const std::string &sealed, const std::string &keyFolder)
{
    if (sodium_init() < 0 || sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    KeyHolder holder;
    if (!loadKey(keyFolder, false, holder.key))
        return std::nullopt;
    const auto *in = reinterpret_cast<const unsigned char *>(sealed.data());
    std::string plain(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   in + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, in, holder.key.data())
        != 0)
        return std::nullopt;
    return plain;
}

} // namespace DataProtection
