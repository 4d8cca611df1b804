/*
 * Wraps one libzip handle that is open either for writing or for reading. Create opens an archive,
 * the Add methods only register sources, and Commit makes libzip read, compress and store them, so
 * added files must stay in place until then. Open lists the names in archive order, and a position
 * in that list is the index the entry methods take. ReadEntry, ExtractEntry and VerifyEntry all
 * run through readEntry and differ in the sink they pass. Create and Open first close what was
 * open, and closing without Commit discards what was added.
 */
#include "core/model/TZipArchive.h"

#include "core/model/EQvCancelled.h"
#include "core/model/EQvError.h"
#include "core/model/TFileModes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>
#include <zip.h>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TZipArchive", text);
}

// Serves a failed zip_open, which gives a code but no handle to ask. The text belongs to the error
// object, so it is copied before zip_error_fini.
QString errorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

struct TCommitState {
    const TZipArchive::TProgress* progress;
    bool cancelled = false;
};

} // namespace

TZipArchive::~TZipArchive() {
    Close();
}

void TZipArchive::Close() {
    // Discarding comes before m_buffers is cleared, because the sources of a pending archive point
    // into those buffers. m_fileName is kept: Commit still needs it for its message after calling
    // Close.
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
    m_writing = false;
    m_names.clear();
    m_buffers.clear();
}

QString TZipArchive::error() const {
    return m_zip ? QString::fromUtf8(zip_strerror(m_zip)) : QString();
}

// Judges the whole name: "data.db" and "..data" pass, while "a/b", "C:data" and ".." fail.
bool TZipArchive::IsPlainName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            c.unicode() == 0x7F)
            return false;
    return true;
}

void TZipArchive::Create(const QString& fileName) {
    Close();
    int code = 0;
    // The archive is written to a temporary file beside the target and renamed at the end.
    m_zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip)
        throw EQvError(tr("Unable to create the backup file %1:\n%2").arg(fileName, errorText(code)));
    m_writing = true;
    m_fileName = fileName;
}

void TZipArchive::AddFile(const QString& name, const QString& path) {
    if (!m_writing)
        throw EQvError(tr("The archive is not open for writing."));
    // Offset 0 and length -1 take the file through to its end. Its content is read during Commit,
    // not here.
    zip_source_t* source = zip_source_file(m_zip, QFile::encodeName(path).constData(), 0, -1);
    if (!source)
        throw EQvError(tr("Unable to read %1:\n%2").arg(path, error()));
    const zip_int64_t index =
        zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // zip_file_add takes over the source only when it succeeds; after a failure it must be freed
    // here.
    if (index < 0) {
        zip_source_free(source);
        throw EQvError(tr("Unable to add %1 to the backup file:\n%2").arg(name, error()));
    }
    // The fastest deflate: the data is mostly text and numbers, which pack well at any level.
    zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    m_names << name;
}

void TZipArchive::AddData(const QString& name, const QByteArray& data) {
    if (!m_writing)
        throw EQvError(tr("The archive is not open for writing."));
    // libzip gets a pointer, not a copy, and the final 0 tells it not to free the memory. A list
    // leaves its elements in place as it grows, and the QByteArray held here keeps the bytes alive
    // whatever the caller does with its own.
    m_buffers.push_back(data);
    const QByteArray& kept = m_buffers.back();
    zip_source_t* source =
        zip_source_buffer(m_zip, kept.constData(), static_cast<zip_uint64_t>(kept.size()), 0);
    if (!source)
        throw EQvError(tr("Unable to add %1 to the backup file:\n%2").arg(name, error()));
    const zip_int64_t index =
        zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        throw EQvError(tr("Unable to add %1 to the backup file:\n%2").arg(name, error()));
    }
    m_names << name;
}

void TZipArchive::Commit(const TProgress& progress) {
    if (!m_writing)
        throw EQvError(tr("The archive is not open for writing."));
    TCommitState state{&progress};
    if (progress) {
        // The precision 0.01 asks for a call about once per percent. libzip reports a fraction, so
        // 0.5 arrives as 50. After the first false the progress function is not called again, and
        // the cancel callback makes zip_close fail.
        zip_register_progress_callback_with_state(
            m_zip, 0.01,
            [](zip_t*, double done, void* ud) {
                auto* s = static_cast<TCommitState*>(ud);
                if (!s->cancelled && !(*s->progress)(static_cast<int>(done * 100.0)))
                    s->cancelled = true;
            },
            nullptr, &state);
        zip_register_cancel_callback_with_state(
            m_zip, [](zip_t*, void* ud) { return static_cast<TCommitState*>(ud)->cancelled ? 1 : 0; },
            nullptr, &state);
    }
    if (zip_close(m_zip) != 0) {
        // After a failure the handle is still open and holds the message, which must be copied
        // before Close discards it.
        const QString text = error();
        // Nothing of the unfinished archive stays: libzip removed its temporary file.
        Close();
        if (state.cancelled)
            throw EQvCancelled();
        throw EQvError(tr("Unable to write the backup file %1:\n%2").arg(m_fileName, text));
    }
    // A successful zip_close has freed the handle, so it must not be discarded again. The names
    // stay available.
    m_zip = nullptr;
    m_writing = false;
    m_buffers.clear();
    TFileModes::MakePrivate(m_fileName);
}

void TZipArchive::Open(const QString& fileName) {
    Close();
    if (!QFileInfo(fileName).isFile())
        throw EQvError(tr("The file %1 does not exist.").arg(fileName));
    int code = 0;
    m_zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip)
        throw EQvError(tr("The file %1 is not a readable backup file; it may be damaged or incomplete.\n%2")
                           .arg(fileName, errorText(code)));
    m_fileName = fileName;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        // A name that cannot be read becomes an empty string, so that list positions keep matching
        // libzip's indexes.
        m_names << (name ? QString::fromUtf8(name) : QString());
    }
}

int TZipArchive::IndexOf(const QString& name) const {
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qint64 TZipArchive::EntrySize(int index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (!m_zip || zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE))
        return -1;
    return static_cast<qint64>(st.size);
}

// Passes the entry on in chunks of at most 1 MiB and reports the running total of unpacked bytes
// after each. The sink sees data before the checksum has been compared, so a caller must drop what
// it received when this throws.
void TZipArchive::readEntry(int index, const std::function<void(const char*, qint64)>& sink,
                            const TByteProgress& progress) const {
    const QString name = m_names.value(index);
    zip_file_t* file = m_zip ? zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0) : nullptr;
    if (!file)
        throw EQvError(tr("The entry %1 of the backup file cannot be read:\n%2").arg(name, error()));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    while (true) {
        // The checksum is compared when the last byte has been read: a damaged entry fails here.
        const zip_int64_t n = zip_fread(file, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (n < 0) {
            const QString text = QString::fromUtf8(zip_error_strerror(zip_file_get_error(file)));
            zip_fclose(file);
            throw EQvError(tr("The entry %1 of the backup file is damaged:\n%2").arg(name, text));
        }
        if (n == 0)
            break;
        // A sink may throw, for a size limit or a full disk; the entry is closed before the
        // exception goes on.
        try {
            sink(buffer.constData(), n);
        } catch (...) {
            zip_fclose(file);
            throw;
        }
        total += n;
        if (progress && !progress(total)) {
            zip_fclose(file);
            throw EQvCancelled();
        }
    }
    zip_fclose(file);
}

QByteArray TZipArchive::ReadEntry(int index, qint64 maxSize) const {
    // Refuses early by the recorded size, before anything is unpacked. An unknown size (-1)
    // passes, and the sink below then holds the limit against the bytes that really arrive.
    if (EntrySize(index) > maxSize)
        throw EQvError(tr("The entry %1 of the backup file is too large.").arg(m_names.value(index)));
    QByteArray data;
    readEntry(index,
              [&](const char* bytes, qint64 n) {
                  // Tested before appending: with a limit of 1,500,000 and 1,048,576 bytes held,
                  // another 500,000 would make 1,548,576 and is refused.
                  if (data.size() + n > maxSize)
                      throw EQvError(
                          tr("The entry %1 of the backup file is too large.").arg(m_names.value(index)));
                  data.append(bytes, n);
              },
              {});
    return data;
}

// Opening empties the target, and a later failure or cancel removes it, so a file that stood there
// before does not survive a failed extraction.
void TZipArchive::ExtractEntry(int index, const QString& path, const TByteProgress& progress) const {
    // Unbuffered, so that a failing write is known at once, with the system's reason.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw EQvError(tr("Unable to create %1:\n%2").arg(path, out.errorString()));
    TFileModes::MakePrivate(path);
    auto failed = [&path]() {
        // Taken first, since building the message could change errno.
        const int code = errno;
        return EQvError(code == ENOSPC ? tr("Unable to write %1: the disk is full.").arg(path)
                                       : tr("Unable to write %1:\n%2").arg(path, qt_error_string(code)));
    };
    try {
        readEntry(
            index,
            [&](const char* bytes, qint64 n) {
                errno = 0;
                if (out.write(bytes, n) != n)
                    throw failed();
            },
            progress);
        // On the disk before it may take the place of a file that holds data now.
        errno = 0;
        if (::fsync(out.handle()) != 0)
            throw failed();
    } catch (...) {
        out.close();
        QFile::remove(path);
        throw;
    }
    out.close();
}

void TZipArchive::VerifyEntry(int index, const TByteProgress& progress) const {
    readEntry(
        index, [](const char*, qint64) {}, progress);
}
