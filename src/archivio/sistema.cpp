#include "sistema.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>

#include <psapi.h>
#else
#include <unistd.h>
#endif

namespace sistema {

QString sincronizzaSuDisco(QFileDevice& file)
{
    if (!file.flush())
        return file.errorString();
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (!FlushFileBuffers(handle))
        return QStringLiteral("errore di sistema %1").arg(GetLastError());
#else
    if (::fsync(file.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
#endif
    return {};
}

qint64 memoriaResidente()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS contatori{};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &contatori, sizeof contatori))
        return -1;
    return qint64(contatori.WorkingSetSize);
#else
    // Linux: il secondo numero di statm sono le pagine residenti.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> numeri = statm.readAll().split(' ');
    bool letto = false;
    const qint64 pagine = numeri.size() > 1 ? numeri[1].toLongLong(&letto) : 0;
    return letto ? pagine * ::sysconf(_SC_PAGESIZE) : -1;
#endif
}

} // namespace sistema
