// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/error_report.h"

namespace vantorel::Main {
namespace {

QByteArray nativeName(const QString& path) { return QFile::encodeName(path); }

bool statPath(const QString& path, struct stat& info) {
    if (path.isEmpty()) return false;
    return ::stat(nativeName(path).constData(), &info) == 0;
}

QString systemError(int error, const QString& path) {
    return QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(": ") + path;
}

// Replaces pairs of separators by one, left to right without overlap.
QString collapsePairs(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == u'/' && i + 1 < text.size() && text[i + 1] == u'/') ++i;
    }
    return result;
}

}  // namespace

bool PathExists(const QString& path) {
    struct stat info {};
    return statPath(path, info);
}

bool FolderExists(const QString& path) {
    struct stat info {};
    return statPath(path, info) && S_ISDIR(info.st_mode);
}

bool FileExists(const QString& path) {
    // A file opens whatever its permissions when no access is asked for; only regular files
    // count, so a folder, a device or a pipe never does.
    struct stat info {};
    return statPath(path, info) && S_ISREG(info.st_mode);
}

QString NormalizeBackslashes(const QString& path) {
    if (!path.startsWith(u'/')) return collapsePairs(path);
    qsizetype first = 0;
    while (first < path.size() && path[first] == u'/') ++first;
    // Linux knows no network-share prefix, so any run of leading separators becomes one.
    return QStringLiteral("/") + collapsePairs(path.mid(first));
}

QString FileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString FolderOf(const QString& path) {
    const qsizetype last = path.lastIndexOf(u'/');
    return last < 0 ? QString() : path.left(last + 1);
}

void WriteTextFile(const QString& text, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw StepFailure(file.errorString() + QStringLiteral(": ") + path);
    // The platform's line end: the probe script that this writes is read by /bin/sh, for
    // which a carriage return would become part of the last word on the line.
    const QByteArray bytes = text.toUtf8() + '\n';
    if (file.write(bytes) != bytes.size()) throw StepFailure(file.errorString() + QStringLiteral(": ") + path);
    file.close();
    if (file.error() != QFileDevice::NoError) throw StepFailure(file.errorString() + QStringLiteral(": ") + path);
}

void ReplaceTextFile(const QString& text, const QString& path) {
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw StepFailure(file.errorString() + QStringLiteral(": ") + path);
}

FileStamp StampOf(const QString& path) {
    struct stat info {};
    if (!statPath(path, info)) return {};
    auto nanoseconds = [](const struct timespec& time) { return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec; };
    return {true,
            quint64(info.st_dev),
            quint64(info.st_ino),
            qint64(info.st_size),
            nanoseconds(info.st_mtim),
            nanoseconds(info.st_ctim)};
}

void WriteBytesToFile(const QByteArray& bytes, const QString& path) {
    const int fd = ::open(nativeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw StepFailure(systemError(errno, path));
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw StepFailure(systemError(error, path));
        }
        data += written;
        left -= written;
    }
    if (::close(fd) != 0) throw StepFailure(systemError(errno, path));
}

void RemoveFile(const QString& path) {
    QCoreApplication::processEvents();
    if (path.isEmpty()) return;
    const QByteArray name = nativeName(path);
    if (::unlink(name.constData()) == 0) return;
    // The forced attempt: give the owner write permission first. Only for a regular file
    // itself, never through a link, which would change the permissions of its target.
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    ::chmod(name.constData(), info.st_mode | S_IWUSR);
    ::unlink(name.constData());
}

void CopyFileChecked(const QString& source, const QString& destination) {
    if (TrimSpaces(source).isEmpty() || TrimSpaces(destination).isEmpty()) return;
    const QString src = NormalizeBackslashes(source);
    const QString dst = NormalizeBackslashes(destination);
    if (!FileExists(src) || !FolderExists(FolderOf(dst))) return;

    // Copy into a temporary file beside the destination and rename it over the destination,
    // so the destination is replaced in one go and a source that is the destination itself
    // is never removed before it was read.
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) return;
    QTemporaryFile out(FolderOf(dst) + QStringLiteral(".copy-XXXXXX"));
    if (!out.open()) return;
    constexpr qint64 kChunk = 1 << 20;
    auto buffer = std::make_unique<char[]>(kChunk);
    for (;;) {
        const qint64 got = in.read(buffer.get(), kChunk);
        if (got < 0) return;
        if (got == 0) break;
        if (out.write(buffer.get(), got) != got) return;
    }
    if (!out.flush()) return;
    out.setPermissions(in.permissions());
    if (::rename(nativeName(out.fileName()).constData(), nativeName(dst).constData()) == 0) out.setAutoRemove(false);
}

QString ReadFileToStringFSO1(const QString& path, Dialogs& dialogs, QWidget* owner) {
    Trap trap(dialogs, procedureLocation(QStringLiteral("Main"), QStringLiteral("ReadFileToStringFSO1")), owner);
    std::unique_ptr<QFile> stream;
    auto openStream = [&]() -> QFile& {
        if (!stream) throw StepFailure(QStringLiteral("Object variable not set"));
        return *stream;
    };
    QString result;

    trap.step(100, [] {});  // the file system needs no object of its own here
    trap.step(102, [&] {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly)) throw StepFailure(QStringLiteral("File not found: ") + path);
        stream = std::move(file);
    });
    trap.step(104, [&] { result.clear(); });
    if (trap.test(106, [&] { return !openStream().atEnd(); })) {
        trap.step(108, [&] {
            QByteArray line = openStream().readLine();
            if (line.endsWith('\n')) line.chop(1);
            if (line.endsWith('\r')) line.chop(1);
            result = QString::fromUtf8(line);
        });
    }
    trap.step(110, [&] { openStream().close(); });
    return result;
}

QString TrimSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}

}  // namespace vantorel::Main
