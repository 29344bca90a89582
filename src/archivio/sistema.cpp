#include "sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>

#include <psapi.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sistema {

namespace {

const QString nonRegolare = QStringLiteral("non è un file regolare");

// La spiegazione del sistema per il codice d'errore dato (errno, o GetLastError su Windows).
QString spiegazione(int codice)
{
    return QString::fromStdString(std::error_code(codice, std::system_category()).message());
}

} // namespace

#ifdef Q_OS_WIN

QString apri(QFile& file, const QString& percorso, QIODevice::OpenMode modo)
{
    // Su Windows una FIFO o un dispositivo non possono avere il nome di un file della cartella:
    // basta il controllo del tipo, che scarta le cartelle.
    const QFileInfo info(percorso);
    if (info.exists() && !info.isFile())
        return nonRegolare;
    file.setFileName(percorso);
    if (!file.open(modo))
        return file.errorString();
    return {};
}

QString sincronizzaSuDisco(QFileDevice& file)
{
    if (!file.flush())
        return file.errorString();
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (!FlushFileBuffers(handle))
        return spiegazione(static_cast<int>(GetLastError()));
    return {};
}

QString sostituisci(const QString& origine, const QString& destinazione)
{
    const QString da = QDir::toNativeSeparators(origine);
    const QString a = QDir::toNativeSeparators(destinazione);
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(da.utf16()), reinterpret_cast<LPCWSTR>(a.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return spiegazione(static_cast<int>(GetLastError()));
    return {};
}

QString sincronizzaCartella(const QString&)
{
    return {};
}

qint64 memoriaResidente()
{
    PROCESS_MEMORY_COUNTERS contatori{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &contatori, sizeof contatori))
        return -1;
    return qint64(contatori.WorkingSetSize);
}

qint64 memoriaResidenteMassima()
{
    PROCESS_MEMORY_COUNTERS contatori{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &contatori, sizeof contatori))
        return -1;
    return qint64(contatori.PeakWorkingSetSize);
}

#else

QString apri(QFile& file, const QString& percorso, QIODevice::OpenMode modo)
{
    const QByteArray nome = QFile::encodeName(percorso);
    int flag = O_CLOEXEC | O_NONBLOCK;
    flag |= modo.testFlag(QIODevice::WriteOnly) ? O_RDWR : O_RDONLY;
    if (modo.testFlag(QIODevice::NewOnly))
        flag |= O_CREAT | O_EXCL;

    // O_NONBLOCK: aprire una FIFO in lettura altrimenti aspetta chi scrive, per sempre.
    const int descrittore = ::open(nome.constData(), flag, 0666);
    if (descrittore < 0)
        return spiegazione(errno);
    struct stat stato = {};
    if (::fstat(descrittore, &stato) != 0 || !S_ISREG(stato.st_mode)) {
        const QString motivo = S_ISREG(stato.st_mode) ? spiegazione(errno) : nonRegolare;
        ::close(descrittore);
        return motivo;
    }
    // Un file regolare non attende mai: si torna alle letture e scritture ordinarie.
    if (::fcntl(descrittore, F_SETFL, ::fcntl(descrittore, F_GETFL) & ~O_NONBLOCK) != 0) {
        const QString motivo = spiegazione(errno);
        ::close(descrittore);
        return motivo;
    }
    const auto modoQt = modo & ~(QIODevice::NewOnly | QIODevice::ExistingOnly);
    if (!file.open(descrittore, modoQt, QFileDevice::AutoCloseHandle)) {
        ::close(descrittore);
        return file.errorString();
    }
    return {};
}

QString sincronizzaSuDisco(QFileDevice& file)
{
    if (!file.flush())
        return file.errorString();
    if (::fsync(file.handle()) != 0)
        return spiegazione(errno);
    return {};
}

QString sostituisci(const QString& origine, const QString& destinazione)
{
    if (::rename(QFile::encodeName(origine).constData(),
                 QFile::encodeName(destinazione).constData()) != 0)
        return spiegazione(errno);
    return {};
}

QString sincronizzaCartella(const QString& cartella)
{
    const int descrittore =
        ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descrittore < 0)
        return spiegazione(errno);
    const bool sincronizzata = ::fsync(descrittore) == 0;
    const int codice = errno;
    ::close(descrittore);
    return sincronizzata ? QString() : spiegazione(codice);
}

qint64 memoriaResidente()
{
    // Linux: il secondo numero di statm sono le pagine residenti; altrove il file non c'è.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> numeri = statm.readAll().split(' ');
    bool letto = false;
    const qint64 pagine = numeri.size() > 1 ? numeri[1].toLongLong(&letto) : 0;
    return letto ? pagine * ::sysconf(_SC_PAGESIZE) : -1;
}

qint64 memoriaResidenteMassima()
{
    // Linux: la riga "VmHWM:   1234 kB" di status; altrove il file non c'è.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& riga : status.readAll().split('\n')) {
        if (!riga.startsWith("VmHWM:"))
            continue;
        bool letto = false;
        const qint64 kilobyte = riga.mid(6).trimmed().split(' ').front().toLongLong(&letto);
        return letto ? kilobyte * 1024 : -1;
    }
    return -1;
}

#endif

} // namespace sistema
