#pragma once

// La memoria residente del processo, per le misure: dalla riga di /proc/self/status che la dice
// ("VmRSS:   1234 kB"), con i soli file di Qt. Le misure girano su Linux; altrove il file non c'è
// e il risultato è -1.

#include <QByteArray>
#include <QFile>

namespace memoria {

inline qint64 rigaDiStatus(const QByteArray& nome)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& riga : status.readAll().split('\n')) {
        if (!riga.startsWith(nome))
            continue;
        bool letto = false;
        const qint64 kilobyte =
            riga.mid(nome.size()).trimmed().split(' ').front().toLongLong(&letto);
        return letto ? kilobyte * 1024 : -1;
    }
    return -1;
}

// La memoria che sta in RAM in questo momento, in byte.
inline qint64 residente()
{
    return rigaDiStatus("VmRSS:");
}

// La memoria più alta tenuta in RAM dall'avvio, in byte.
inline qint64 residenteMassima()
{
    return rigaDiStatus("VmHWM:");
}

} // namespace memoria
