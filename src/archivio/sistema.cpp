#include "archivio/sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

namespace sistema {

namespace {

const QString nonEFileRegolare = QStringLiteral("non è un file regolare");
const QString daTogliere = QStringLiteral("non è un file regolare: toglierlo");
const QString unaCartella = QStringLiteral("è una cartella: toglierla");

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
        return nonEFileRegolare;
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

QString nonRegolare(const QString& percorso)
{
    const QString nativo = QDir::toNativeSeparators(percorso);
    const DWORD attributi = GetFileAttributesW(reinterpret_cast<LPCWSTR>(nativo.utf16()));
    if (attributi == INVALID_FILE_ATTRIBUTES)
        return {};
    if (attributi & FILE_ATTRIBUTE_DIRECTORY)
        return unaCartella;
    if (attributi & FILE_ATTRIBUTE_REPARSE_POINT)
        return QStringLiteral("è un collegamento: toglierlo");
    return {};
}

BloccoFile::Presa BloccoFile::prendi(const QString& percorso, QString& motivo)
{
    lascia();
    const QString nativo = QDir::toNativeSeparators(percorso);
    const auto nome = reinterpret_cast<LPCWSTR>(nativo.utf16());
    motivo = nonRegolare(percorso);
    if (!motivo.isEmpty())
        return Presa::nonRegolare;
    // Nessuna condivisione: finché questa apertura vive, ogni altra fallisce. Chiusa la maniglia
    // (anche dal sistema, alla fine del processo) il file si toglie da sé.
    const HANDLE file = CreateFileW(
        nome, GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD codice = GetLastError();
        if (codice == ERROR_SHARING_VIOLATION)
            return Presa::occupata;
        motivo = spiegazione(static_cast<int>(codice));
        return Presa::errore;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        motivo = daTogliere;
        return Presa::nonRegolare;
    }
    maniglia = reinterpret_cast<qintptr>(file);
    percorsoBloccato = percorso;
    return Presa::presa;
}

void BloccoFile::lascia()
{
    if (maniglia == -1)
        return;
    CloseHandle(reinterpret_cast<HANDLE>(maniglia));
    maniglia = -1;
}

IdentitaFile identita(const QString& percorso)
{
    const QString nativo = QDir::toNativeSeparators(percorso);
    const HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(nativo.utf16()), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION informazioni{};
    const bool letto = GetFileInformationByHandle(file, &informazioni);
    CloseHandle(file);
    if (!letto)
        return {};
    return {true, informazioni.dwVolumeSerialNumber,
            (quint64(informazioni.nFileIndexHigh) << 32) | informazioni.nFileIndexLow,
            informazioni.nNumberOfLinks};
}

void scritturaOltreIlLimiteComeErrore() {}

void consoleInUtf8()
{
    SetConsoleOutputCP(CP_UTF8);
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
        const QString motivo = S_ISREG(stato.st_mode) ? spiegazione(errno) : nonEFileRegolare;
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

namespace {

// Che cosa c'è al posto di un file di blocco che non è un file regolare.
QString tipoNonRegolare(mode_t modo)
{
    if (S_ISDIR(modo))
        return unaCartella;
    if (S_ISLNK(modo))
        return QStringLiteral("è un collegamento simbolico: toglierlo");
    if (S_ISFIFO(modo))
        return QStringLiteral("è una FIFO: toglierla");
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return QStringLiteral("è un dispositivo: toglierlo");
    if (S_ISSOCK(modo))
        return QStringLiteral("è un socket: toglierlo");
    return daTogliere;
}

} // namespace

QString nonRegolare(const QString& percorso)
{
    struct stat trovato = {};
    if (::lstat(QFile::encodeName(percorso).constData(), &trovato) != 0 || S_ISREG(trovato.st_mode))
        return {};
    return tipoNonRegolare(trovato.st_mode);
}

BloccoFile::Presa BloccoFile::prendi(const QString& percorso, QString& motivo)
{
    lascia();
    const QByteArray nome = QFile::encodeName(percorso);
    // Il tipo prima di aprire: una FIFO, un dispositivo o un collegamento non si aprono mai.
    motivo = nonRegolare(percorso);
    if (!motivo.isEmpty())
        return Presa::nonRegolare;
    // In sola lettura: il blocco non la chiede più larga, e nel file non si scrive.
    const int descrittore =
        ::open(nome.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descrittore < 0) {
        const bool collegamento = errno == ELOOP;
        motivo = collegamento ? tipoNonRegolare(S_IFLNK) : spiegazione(errno);
        return collegamento ? Presa::nonRegolare : Presa::errore;
    }
    struct stat aperto = {};
    if (::fstat(descrittore, &aperto) != 0) {
        motivo = spiegazione(errno);
        ::close(descrittore);
        return Presa::errore;
    }
    if (!S_ISREG(aperto.st_mode)) {
        motivo = tipoNonRegolare(aperto.st_mode);
        ::close(descrittore);
        return Presa::nonRegolare;
    }
    if (::flock(descrittore, LOCK_EX | LOCK_NB) != 0) {
        const int codice = errno;
        ::close(descrittore);
        if (codice == EWOULDBLOCK)
            return Presa::occupata;
        motivo = spiegazione(codice);
        return Presa::errore;
    }
    // Chi teneva il blocco prima toglie il nome prima di lasciarlo: se ora il nome manca o è di un
    // altro file, il blocco preso è su un file che nessuno aprirà più, e si riprova.
    struct stat ora = {};
    if (::lstat(nome.constData(), &ora) != 0 || ora.st_dev != aperto.st_dev ||
        ora.st_ino != aperto.st_ino) {
        ::close(descrittore);
        return Presa::occupata;
    }
    maniglia = descrittore;
    percorsoBloccato = percorso;
    return Presa::presa;
}

void BloccoFile::lascia()
{
    if (maniglia == -1)
        return;
    // Il nome si toglie mentre il blocco è ancora preso, così nessuno lo prende su un file tolto
    // senza accorgersene (vedi prendi).
    ::unlink(QFile::encodeName(percorsoBloccato).constData());
    ::close(int(maniglia));
    maniglia = -1;
}

IdentitaFile identita(const QString& percorso)
{
    struct stat trovato = {};
    if (::stat(QFile::encodeName(percorso).constData(), &trovato) != 0)
        return {};
    return {true, quint64(trovato.st_dev), quint64(trovato.st_ino), quint64(trovato.st_nlink)};
}

void scritturaOltreIlLimiteComeErrore()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void consoleInUtf8() {}

#endif

} // namespace sistema
