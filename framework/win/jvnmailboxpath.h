#pragma once

#include <string>
#include <sys/un.h>

// Where a mailbox lives: a Unix domain socket "MailboxServer::<name>" in the
// user's runtime folder ($XDG_RUNTIME_DIR when it is a folder of this user
// that no one else may enter), else in a folder of our own,
// $TMPDIR/jvnmailbox-<uid> (/tmp without TMPDIR), made with mode 0700. The
// mode of a folder we did not make is never changed: one that is not
// private is simply not used.
class JvnMailboxPath
{
public:
    // Socket path of a full mailbox name; empty when there is no safe runtime
    // folder, the name holds a "/" or a zero, or the path is too long for a
    // socket address.
    static std::string socketPath(const std::wstring &mailboxName);
    // Unix socket address of a path from socketPath().
    static sockaddr_un socketAddress(const std::string &path);
    static std::string utf8(const std::wstring &text);
};
