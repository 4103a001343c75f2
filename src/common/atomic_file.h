#pragma once

#include "common/file_stamp.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velto::files {

// Why an atomic write failed: the file could not be opened for writing, or
// the bytes could not all be written and flushed. `error` is the system's
// error number where one was set, `reason` the cause in words the user reads.
struct WriteFailure {
    enum class Stage { Open, Write } stage;
    int error = 0;
    QString reason;
};

// What a symbolic link at the path means: the file the user chose through it
// (its target gets the bytes), or a name to replace (the link itself is
// replaced by the new file and its target is never touched).
enum class Links { Follow, Replace };

// Replaces the file with the bytes in one step (a temporary file beside it,
// flushed, then renamed over it): a failure at any point leaves the old file
// as it was, and a full disk is a failure even when only the final flush
// sees it. Nothing is returned when the bytes are on disk.
std::optional<WriteFailure> writeAtomically(const QString &path, const QByteArray &bytes,
                                            Links links = Links::Follow);

// How the bytes wait for their name: in a file without a name (O_TMPFILE),
// which a killed process cannot leave behind, or where the file system has
// none, in a named one beside the file (temporaryNameFor()), which the next
// write of the same file removes first.
enum class TemporaryFile { Unnamed, Named };

// The same as Links::Replace for a name given as the file system's own bytes:
// a name that is no valid UTF-8 (from a command line) cannot pass through
// QString unchanged. The bytes reach the disk (fsync) before the name points
// at them. TemporaryFile::Named forces what a file system without unnamed
// files gets.
std::optional<WriteFailure> replaceAtomically(const QByteArray &nativePath, const QByteArray &bytes,
                                              TemporaryFile temporary = TemporaryFile::Unnamed);

// The named temporary file beside the file: ".velto-" and a hash of the
// file's name, in the same folder.
QByteArray temporaryNameFor(const QByteArray &nativePath);

// A document's save over the file the user opened, named by the file
// system's own bytes (a link at the name is the caller's to resolve). The
// bytes go into an unnamed file in the same folder (O_TMPFILE; a named one
// where the file system has none), which takes a short name of fixed length
// only to be renamed over the file: a name of any length the file system
// allows can be saved, and a kill never leaves a half-written file. The file
// keeps its permissions. `written`, when given, receives the stamp of the
// file now at the name.
std::optional<WriteFailure> rewriteAtomically(const QByteArray &nativePath, const QByteArray &bytes,
                                              FileStamp *written = nullptr);

// The same, throwing velto::Error with `message`, whose %1 becomes the path
// and %2 the reason.
void writeAtomicallyOrThrow(const QString &path, const QByteArray &bytes, const QString &message);

}  // namespace velto::files
