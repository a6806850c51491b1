/*
 * Splits crash reporting into work done ahead in normal program state and work done inside the
 * signal handler. setEnabled and setFileDirectory fill the static record data with paths, names
 * and the time offset; signalHandler adds time, signal and registers, collectStack the addresses,
 * resolveStack their names, and writeReport puts it together in a new file. The application name
 * must be set before setEnabled, which copies it; the folder may be set before or after. At the
 * end the signal gets its default action back and is raised again, so the parent process still
 * sees the crash.
 */
#include "acrashreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

extern char **environ;

namespace {

// Bounds both the backtrace and the two trace lists, so an index that is valid in one is valid in
// the others.
const int maxFrames = 64;
const int maxLine = 512;
const int pathSize = 4096;
const int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

// Everything the handler needs is prepared before a crash, in static
// storage: inside the handler there is no allocation and no lock.
struct tagData_t
{
    // Static storage starts as zeros, so this is empty until setFileDirectory runs, and
    // signalHandler takes an empty folder as "write no report".
    char fileDirectory[pathSize];
    char productName[256];
    char programPath[pathSize];
    // Empty when the program was not found; resolve then returns empty lines and the report has no
    // [TraceFunction] section.
    char addr2line[pathSize];
    long utcOffset; // seconds east of UTC when the report was enabled
    // Taken once per crash, so the file name and the Time entry agree even when resolving the
    // stack takes seconds.
    time_t timeStamp;

    int signalNumber;
    int signalCode;
    uintptr_t faultAddress;
    // Stays 0 where the registers are not read; collectStack looks for this address to find where
    // the interrupted code begins.
    uintptr_t instructionAddress;
    bool haveContext;
    greg_t registers[NGREG];

    uintptr_t stackTraceList[maxFrames];
    int stackTraceCount;
    // Entry i belongs to stackTraceList[i]. resolveStack stops at the first gap, so this list may
    // be shorter but is never shifted.
    char functionTraceList[maxFrames][maxLine];
    int functionTraceCount;

    // Text of /proc/self/maps, read once per crash; static because a buffer of this size would use
    // up the whole alternate stack.
    char maps[256 * 1024];
};

tagData_t data;
// Set by the first fatal signal and not cleared again. A second crash inside the handler finds it
// set, skips the report and goes straight to the default action.
volatile sig_atomic_t handling = 0;
char alternateStack[256 * 1024];

// ---- async-signal-safe text building ----

class Text
{
public:
    // Text that does not fit is dropped without notice; one byte is kept back so that the buffer
    // stays terminated.
    void add(const char *s)
    {
        while (*s && m_len < sizeof m_buf - 1)
            m_buf[m_len++] = *s++;
        m_buf[m_len] = 0;
    }
    void add(char c)
    {
        const char s[2] = {c, 0};
        add(s);
    }
    // Writes exactly the given number of digits, at most 16, from the lowest up: 0x1f with 4
    // digits gives "0x001f". Higher digits of a larger value are cut off.
    void hex(uint64_t value, int digits)
    {
        char s[17];
        for (int i = digits - 1; i >= 0; --i) {
            s[i] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        }
        s[digits] = 0;
        add("0x");
        add(s);
    }
    // Digits come out lowest first and are then added in reverse. minDigits pads with zeros, so 7
    // with 2 gives "07"; the do loop makes 0 print as "0".
    void dec(uint64_t value, int minDigits = 1)
    {
        char s[24];
        int n = 0;
        do {
            s[n++] = char('0' + value % 10);
            value /= 10;
        } while (value || n < minDigits);
        while (n)
            add(s[--n]);
    }
    void clear()
    {
        m_len = 0;
        m_buf[0] = 0;
    }
    const char *str() const { return m_buf; }
    size_t size() const { return m_len; }

private:
    // Room for one full path plus the words around it. Longer output is written in portions, with
    // clear() between them.
    char m_buf[pathSize + 1024];
    size_t m_len = 0;
};

// write may take fewer bytes than offered or be interrupted by a signal, so the rest is offered
// again. Other errors end the attempt silently, as the handler has nowhere to report them.
void writeAll(int fd, const char *s, size_t n)
{
    while (n > 0) {
        const ssize_t written = ::write(fd, s, n);
        if (written <= 0) {
            if (written < 0 && errno == EINTR)
                continue;
            return;
        }
        s += written;
        n -= size_t(written);
    }
}

void writeText(int fd, const Text &text)
{
    writeAll(fd, text.str(), text.size());
}

struct Civil
{
    int year, month, day, hour, minute, second;
};

// Local time from seconds since 1970 without the C library's time zone
// lock: the offset was taken when the report was enabled.
Civil civilTime(time_t utc)
{
    long long t = (long long)utc + data.utcOffset;
    long long days = t / 86400;
    long long secs = t % 86400;
    // Division rounds toward zero, so a time before 1970 leaves a negative rest: -1 becomes day
    // -1, second 86399.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Counts days from 1 March of year 0, which puts the leap day at the end of the counted year.
    // With utc 0 and offset 3600, day 719468 gives era 4, doe 135080, yoe 369, doy 306 and mp 10,
    // thus 1 January; y is 369 + 1600 + 1 = 1970, and the hour is 1.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = (long long)yoe + era * 400 + (m <= 2);
    return Civil{int(y), int(m), int(d), int(secs / 3600), int(secs % 3600 / 60), int(secs % 60)};
}

void addIsoTime(Text &text, time_t t)
{
    const Civil c = civilTime(t);
    text.dec(c.year, 4);
    text.add('-');
    text.dec(c.month, 2);
    text.add('-');
    text.dec(c.day, 2);
    text.add('T');
    text.dec(c.hour, 2);
    text.add(':');
    text.dec(c.minute, 2);
    text.add(':');
    text.dec(c.second, 2);
}

// The name points to a string literal, so the handler can pass this around without allocating.
struct Exception
{
    const char *name;
    uint32_t code;
};

// Maps signal and si_code to the Windows exception names and codes. A signal without a counterpart
// keeps its own number: SIGABRT, 6 on Linux, is reported as 0x00000006.
Exception exceptionOf(int signalNumber, int code, bool stackOverflow)
{
    // Must come before the switch: an overflow arrives as SIGSEGV and would otherwise be named an
    // access violation.
    if (stackOverflow)
        return {"STACK_OVERFLOW", 0xC00000FD};
    switch (signalNumber) {
    case SIGSEGV:
        return {"ACCESS_VIOLATION", 0xC0000005};
    case SIGBUS:
        if (code == BUS_ADRALN)
            return {"DATATYPE_MISALIGNMENT", 0x80000002};
        return {"IN_PAGE_ERROR", 0xC0000006};
    case SIGILL:
        if (code == ILL_PRVOPC || code == ILL_PRVREG)
            return {"PRIV_INSTRUCTION", 0xC0000096};
        return {"ILLEGAL_INSTRUCTION", 0xC000001D};
    case SIGTRAP:
        if (code == TRAP_TRACE)
            return {"SINGLE_STEP", 0x80000004};
        return {"BREAKPOINT", 0x80000003};
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV:
            return {"INT_DIVIDE_BY_ZERO", 0xC0000094};
        case FPE_INTOVF:
            return {"INT_OVERFLOW", 0xC0000095};
        case FPE_FLTDIV:
            return {"FLT_DIVIDE_BY_ZERO", 0xC000008E};
        case FPE_FLTOVF:
            return {"FLT_OVERFLOW", 0xC0000091};
        case FPE_FLTUND:
            return {"FLT_UNDERFLOW", 0xC0000093};
        case FPE_FLTRES:
            return {"FLT_INEXACT_RESULT", 0xC000008F};
        case FPE_FLTINV:
            return {"FLT_INVALID_OPERATION", 0xC0000090};
        case FPE_FLTSUB:
            return {"ARRAY_BOUNDS_EXCEEDED", 0xC000008C};
        default:
            return {"Unrecognized Exception", uint32_t(signalNumber)};
        }
    default:
        return {"Unrecognized Exception", uint32_t(signalNumber)};
    }
}

// Moves p to the first character that is not a lower-case hex digit, the form the maps file uses;
// with no digit there the result is 0. moduleOf relies on p having moved.
uint64_t parseHex(const char *&p)
{
    uint64_t value = 0;
    for (;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9')
            value = value * 16 + uint64_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + uint64_t(c - 'a' + 10);
        else
            return value;
    }
}

void loadMaps()
{
    data.maps[0] = 0;
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    size_t len = 0;
    // The kernel hands this file out in pieces, so reading goes on until it ends or the buffer is
    // full. Mappings beyond the buffer are not found later.
    while (len < sizeof data.maps - 1) {
        const ssize_t n = ::read(fd, data.maps + len, sizeof data.maps - 1 - len);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        len += size_t(n);
    }
    data.maps[len] = 0;
    ::close(fd);
}

// The file that holds address and the address as that file's tools count
// it: offsets in shared objects and position-independent programs, the
// address itself in a fixed-position program.
bool moduleOf(uintptr_t address, char *module, uintptr_t *fileAddress)
{
    // Walks lines such as "7f0000001000-7f0000003000 r-xp 00001000 08:02 123 /lib/x.so". The first
    // slash begins the path; anonymous and bracketed mappings have none and are passed over.
    for (const char *p = data.maps; *p;) {
        const uint64_t start = parseHex(p);
        ++p;
        const uint64_t end = parseHex(p);
        while (*p == ' ')
            ++p;
        p += 5; // permissions and a blank
        const uint64_t offset = parseHex(p);
        const char *path = p;
        while (*path && *path != '\n' && *path != '/')
            ++path;
        const char *eol = path;
        while (*eol && *eol != '\n')
            ++eol;
        // Moved to the next line before the tests, so that continue goes on with the next mapping.
        p = *eol ? eol + 1 : eol;
        if (address < start || address >= end || *path != '/')
            continue;
        const size_t n = size_t(eol - path) < size_t(pathSize - 1) ? size_t(eol - path) : size_t(pathSize - 1);
        std::memcpy(module, path, n);
        module[n] = 0;

        // Bytes 16 and 17 of an ELF file hold its type, low byte first here: 2 is a fixed-position
        // program, 3 a shared object. An unreadable file counts as 3. For that, address
        // 0x7f0000001234 in the mapping above becomes 0x234 + 0x1000 = 0x1234.
        uint16_t type = 3;
        const int fd = ::open(module, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            unsigned char header[18];
            if (::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header))
                type = uint16_t(header[16] | (header[17] << 8));
            ::close(fd);
        }
        *fileAddress = type == 2 ? address : uintptr_t(address - start + offset);
        return true;
    }
    return false;
}

// vfork rather than fork: fork would take the allocator's locks, which a
// crash inside the allocator may hold. The child only redirects and execs.
__attribute__((noinline)) pid_t startProgram(char *const *argv, int output)
{
    // The parent stands still while the child uses its memory and stack, until execve or _exit. So
    // the child changes no variables the parent needs and leaves with _exit, which runs no exit
    // handlers.
    const pid_t pid = ::vfork();
    if (pid == 0) {
        ::dup2(output, STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0)
            ::dup2(null, STDERR_FILENO);
        ::execve(argv[0], argv, environ);
        ::_exit(127);
    }
    return pid;
}

// One line of addr2line for one address; empty when it gives nothing
// within 5 s. Started with an argument list: no shell sees the paths.
void resolve(uintptr_t address, char *line)
{
    line[0] = 0;
    // Static to keep 4096 bytes off the handler's stack; the handling flag lets just one report
    // use it.
    static char module[pathSize];
    uintptr_t fileAddress = 0;
    if (!data.addr2line[0])
        return;
    // Code outside any file (a jump to a wild address): unknown, but the
    // frames below it can still be resolved.
    if (!moduleOf(address, module, &fileAddress)) {
        std::memcpy(line, "??", 3);
        return;
    }

    Text hexAddress;
    hexAddress.hex(fileAddress, 2 * int(sizeof(uintptr_t)));
    // The options ask for function names, demangled C++ names, file names without folders and
    // everything on one line. The strings stay valid because this function waits for the child
    // before it returns.
    char *const argv[] = {data.addr2line, const_cast<char *>("-f"), const_cast<char *>("-C"),
                          const_cast<char *>("-s"), const_cast<char *>("-p"),
                          const_cast<char *>("-e"), module,
                          const_cast<char *>(hexAddress.str()), nullptr};

    int fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the new program; the copy dup2 makes
    // as its standard output stays open. The parent closes its write end below, as the read would
    // otherwise not see the end of the output.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    const pid_t pid = startProgram(argv, fds[1]);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return;
    }

    timespec begin;
    ::clock_gettime(CLOCK_MONOTONIC, &begin);
    size_t len = 0;
    for (;;) {
        timespec now;
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        // The 5 s cover the whole answer, not each read: after 4990 ms poll waits at most 10 ms
        // more.
        const long elapsed = (now.tv_sec - begin.tv_sec) * 1000 + (now.tv_nsec - begin.tv_nsec) / 1000000;
        if (elapsed >= 5000 || len >= size_t(maxLine - 1))
            break;
        pollfd pfd = {fds[0], POLLIN, 0};
        const int ready = ::poll(&pfd, 1, int(5000 - elapsed));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t n = ::read(fds[0], line + len, size_t(maxLine - 1) - len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        len += size_t(n);
    }
    line[len] = 0;
    ::close(fds[0]);
    ::kill(pid, SIGKILL);
    // The child was killed above, even if it had already finished, so this wait is short; it
    // removes the zombie before the next frame starts another program.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Cuts at the first line end, since each frame takes one line in the report.
    for (char *c = line; *c; ++c) {
        if (*c == '\r' || *c == '\n') {
            *c = 0;
            break;
        }
    }
}

void collectStack(void *context)
{
    data.stackTraceCount = 0;
    void *frames[maxFrames];
    const int n = ::backtrace(frames, maxFrames);
    // The frames of this handler and of the signal trampoline come first;
    // the interrupted code starts at the faulting instruction.
    int first = -1;
    for (int i = 0; i < n; ++i) {
        if (uintptr_t(frames[i]) == data.instructionAddress) {
            first = i;
            break;
        }
    }
    // Without a match, as after a jump to a wild address, the faulting address is put first and
    // the frames follow from index 1, because frame 0 is this function itself.
    if (first < 0 && context)
        data.stackTraceList[data.stackTraceCount++] = data.instructionAddress;
    for (int i = first < 0 ? 1 : first; i < n && data.stackTraceCount < maxFrames; ++i)
        data.stackTraceList[data.stackTraceCount++] = uintptr_t(frames[i]);
}

void resolveStack()
{
    data.functionTraceCount = 0;
    loadMaps();
    for (int i = 0; i < data.stackTraceCount; ++i) {
        // Return addresses point behind the call: look up the call itself.
        const uintptr_t address = data.stackTraceList[i] - (i > 0 ? 1 : 0);
        char *line = data.functionTraceList[data.functionTraceCount];
        resolve(address, line);
        if (!line[0])
            break;
        ++data.functionTraceCount;
    }
}

void writeReport(const Exception &exception)
{
    const int width = 2 * int(sizeof(uintptr_t));
    Text text;
    const Civil c = civilTime(data.timeStamp);
    // Builds a name like Crash-Tool-20240305-140709.txt in local time. A second report in the same
    // second gets the same name and is then refused by the exclusive open.
    Text path;
    path.add(data.fileDirectory);
    path.add("/Crash-");
    path.add(data.productName);
    path.add('-');
    path.dec(c.year, 4);
    path.dec(c.month, 2);
    path.dec(c.day, 2);
    path.add('-');
    path.dec(c.hour, 2);
    path.dec(c.minute, 2);
    path.dec(c.second, 2);
    path.add(".txt");

    // A new file only: whatever already has the name (another report, a
    // file or link someone placed there) is neither followed nor truncated.
    const int fd = ::open(path.str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);

    // No message box can be shown from a signal handler: the message goes
    // to the standard error output.
    text.add("Exception ");
    text.add(exception.name);
    text.add(" at ");
    text.hex(data.instructionAddress, width);
    text.add(fd < 0 ? "\nNo report, cannot create " : "\nReport to ");
    text.add(path.str());
    text.add('\n');
    writeText(STDERR_FILENO, text);
    if (fd < 0)
        return;

    // The same buffer is reused for the file; what was in it has already gone to the standard
    // error output.
    text.clear();
    text.add("[Info]\nFormat=CrashReport.V1\nTime=");
    addIsoTime(text, data.timeStamp);
    text.add("\n\n[AppInfo]\nFilePath=");
    text.add(data.programPath);
    text.add("\nFileVersion=");
    text.add(ZEB_VERSION_TEXT);
    text.add("\nFileTime=");
    struct stat st;
    // If the program file cannot be examined, the FileTime entry stays empty and the report goes
    // on.
    if (data.programPath[0] && ::stat(data.programPath, &st) == 0)
        addIsoTime(text, st.st_mtime);
    text.add("\n\n[Exception]\nCode=");
    text.hex(exception.code, 8);
    text.add("\nText=");
    text.add(exception.name);
    text.add("\nAddress=");
    text.hex(data.instructionAddress, width);
    text.add("\n\n[Context]\n");
    writeText(fd, text);

#if defined(__x86_64__)
    if (data.haveContext) {
        const struct
        {
            const char *name;
            int index;
        } registers[] = {{"rax", REG_RAX}, {"rcx", REG_RCX}, {"rdx", REG_RDX},
                         {"rbx", REG_RBX}, {"rsp", REG_RSP}, {"rbp", REG_RBP},
                         {"rsi", REG_RSI}, {"rdi", REG_RDI}, {"rip", REG_RIP}};
        for (const auto &r : registers) {
            text.clear();
            text.add(r.name);
            text.add('=');
            text.hex(uint64_t(data.registers[r.index]), 16);
            text.add('\n');
            writeText(fd, text);
        }
    }
#endif
    // The byte counts in these writeAll calls must match their literals: 13 here is 11 for the
    // heading plus two line ends.
    writeAll(fd, "\n[TraceAddr]\n", 13);
    for (int i = 0; i < data.stackTraceCount; ++i) {
        text.clear();
        text.dec(unsigned(i));
        text.add('=');
        text.hex(data.stackTraceList[i], width);
        text.add('\n');
        writeText(fd, text);
    }
    writeAll(fd, "\n", 1);
    if (data.functionTraceCount > 0) {
        writeAll(fd, "[TraceFunction]\n", 16);
        for (int i = 0; i < data.functionTraceCount; ++i) {
            text.clear();
            text.dec(unsigned(i));
            text.add('=');
            text.add(data.functionTraceList[i]);
            text.add('\n');
            writeText(fd, text);
        }
        writeAll(fd, "\n", 1);
    }
    ::close(fd);
}

// Cuts to size - 1 bytes and terminates, so the handler can read the fields as plain C strings.
// size must be at least 1.
void copyText(char *target, size_t size, const QByteArray &text)
{
    const size_t n = qMin(size - 1, size_t(text.size()));
    std::memcpy(target, text.constData(), n);
    target[n] = 0;
}

// The program that names a trace's functions, from the folders the search
// path names absolutely: a relative entry would run whatever lies in the
// folder the tool was started from.
QString traceProgram()
{
    QStringList folders;
    // Empty entries, which a shell reads as the current folder, are dropped here and relative ones
    // below: ":/usr/bin:bin" leaves /usr/bin.
    const QStringList entries = QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        if (QDir::isAbsolutePath(entry))
            folders.append(entry);
    }
    // An empty list would make Qt search the whole search path again.
    if (folders.isEmpty())
        return QString();
    return QStandardPaths::findExecutable(QStringLiteral("addr2line"), folders);
}

} // namespace

void ACrashReport::setEnabled(bool on)
{
    // Passing false returns without changing anything, including handlers installed by an earlier
    // call.
    if (!on)
        return;

    copyText(data.programPath, sizeof data.programPath,
             QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()));
    QString product = QCoreApplication::applicationName();
    if (product.isEmpty())
        product = QFileInfo(QString::fromLocal8Bit(data.programPath)).fileName();
    // The product becomes part of a file name, where a slash would point into another folder:
    // "A/B" becomes "A_B".
    product.replace(QLatin1Char('/'), QLatin1Char('_'));
    copyText(data.productName, sizeof data.productName, product.toUtf8());
    copyText(data.addr2line, sizeof data.addr2line,
             QFile::encodeName(traceProgram()));

    const time_t now = ::time(nullptr);
    struct tm local;
    ::localtime_r(&now, &local);
    // Fixed from here on; a later change to or from daylight saving time does not reach the
    // report.
    data.utcOffset = local.tm_gmtoff;

    // The first backtrace() loads the unwinder; that must not happen in the handler.
    void *frames[2];
    ::backtrace(frames, 2);

    // A stack overflow leaves no stack for the handler: give it its own.
    stack_t stack;
    // Static memory, as the kernel keeps using it after this function returns. sigaltstack applies
    // to the calling thread.
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    stack.ss_flags = 0;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = &ACrashReport::signalHandler;
    // SA_SIGINFO selects the three-argument handler that receives the fault address and registers;
    // SA_ONSTACK makes it run on the stack set above.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Blocks no other signals, so a different fatal signal raised inside the handler enters it
    // again and meets the handling flag.
    sigemptyset(&action.sa_mask);
    for (int signalNumber : fatalSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

void ACrashReport::setFileDirectory(const QString &path)
{
    copyText(data.fileDirectory, sizeof data.fileDirectory, QFile::encodeName(path));
}

void ACrashReport::signalHandler(int signalNumber, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    if (!handling) {
        handling = 1;
        data.timeStamp = ::time(nullptr);
        data.signalNumber = signalNumber;
        data.signalCode = info ? info->si_code : 0;
        data.faultAddress = info ? uintptr_t(info->si_addr) : 0;
        data.haveContext = false;
        data.instructionAddress = 0;
        // Left at 0 without registers, which turns the overflow test off. With 0x7ffc00010000
        // here, a fault at 0x7ffc0000fff8 counts as an overflow, while a null access at 0 lies far
        // outside the window.
        uintptr_t stackPointer = 0;
#if defined(__x86_64__)
        if (context) {
            const auto *uc = static_cast<const ucontext_t *>(context);
            std::memcpy(data.registers, uc->uc_mcontext.gregs, sizeof data.registers);
            data.haveContext = true;
            data.instructionAddress = uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
            stackPointer = uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
        }
#endif
        // A fault just below the stack pointer is the stack's guard page.
        const bool stackOverflow = signalNumber == SIGSEGV && stackPointer
                                   && data.faultAddress < stackPointer + 4096
                                   && data.faultAddress + 256 * 1024 > stackPointer;
        const Exception exception = exceptionOf(signalNumber, data.signalCode, stackOverflow);

        data.stackTraceCount = 0;
        data.functionTraceCount = 0;
        if (data.fileDirectory[0]) {
            // After an overflow the stack is not walked; the report then has an empty [TraceAddr]
            // section and no function names.
            if (!stackOverflow) {
                collectStack(context);
                resolveStack();
            }
            writeReport(exception);
        }
    }

    // End the process the way the signal would have ended it.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    // The signal is blocked while its handler runs, so the raise below stays pending and takes
    // effect on return, with the default action set here.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
    ::raise(signalNumber);
    errno = savedErrno;
}
