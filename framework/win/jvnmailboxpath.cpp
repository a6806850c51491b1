#include "jvnmailboxpath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder that only this user can enter: a real folder (not a link), owned
// by us, no access for group or others. Nothing here changes a folder's mode:
// a folder we did not make is taken as it is or not at all.
bool privateFolder(const std::string &path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid()
        && (info.st_mode & 077) == 0 && (info.st_mode & S_IRWXU) == S_IRWXU;
}

// The folder of our own below the temporary folder; made (mode 0700) when
// missing. One that exists but is not private is not used.
std::string ownFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    const std::string base = tmp && *tmp == '/' ? std::string(tmp) : std::string("/tmp");
    const std::string path = base + "/jvnmailbox-" + std::to_string(geteuid());
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    return privateFolder(path) ? path : std::string();
}

std::string runtimeFolder()
{
    const char *xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg == '/' && privateFolder(xdg))
        return xdg;
    return ownFolder();
}

} // namespace

std::string JvnMailboxPath::utf8(const std::wstring &text)
{
    std::string out;
    for (const wchar_t wc : text) {
        unsigned long c = static_cast<unsigned long>(wc);
        if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            c = 0xfffd;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }
    return out;
}

std::string JvnMailboxPath::socketPath(const std::wstring &mailboxName)
{
    const std::string name = utf8(mailboxName);
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return std::string();
    const std::string folder = runtimeFolder();
    if (folder.empty())
        return std::string();
    const std::string path = folder + "/" + name;
    if (path.size() >= sizeof(sockaddr_un{}.sun_path))
        return std::string();
    return path;
}

sockaddr_un JvnMailboxPath::socketAddress(const std::string &path)
{
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return address;
}
