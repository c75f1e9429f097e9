#include "DataProtection.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

// The per-user key, created on first use with mode 0600. Only the first
// creator writes it (O_EXCL), so two starts cannot end with different keys.
bool loadKey(const std::string &folder, bool create, Key &key)
{
    const std::string path = folder + "/cookies.key";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            randombytes_buf(key.data(), key.size());
            const bool ok = writeAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
            ::close(fd);
            return ok;
        }
        if (errno == EEXIST)
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return false;
    const bool ok = readAll(fd, key.data(), key.size());
    ::close(fd);
    return ok;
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
