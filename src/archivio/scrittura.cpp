#include "scrittura.h"

#include "filearchivio.h"
#include "sistema.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {
OsservatorePassi osservatorePassi;
}

void impostaOsservatorePassi(OsservatorePassi osservatore)
{
    osservatorePassi = std::move(osservatore);
}

FileInScrittura::FileInScrittura(const QString& percorso, const QString& nome)
    : nome(nome), file(percorsoFile(percorso, nome))
{
}

Esito FileInScrittura::errore(const QString& operazione, const QString& motivo) const
{
    return Esito::fallito(operazione, QDir::toNativeSeparators(file.fileName()), motivo);
}

Esito FileInScrittura::passo(const QString& azione, const QString& operazione)
{
    if (osservatorePassi && !osservatorePassi(azione + u' ' + nome))
        return errore(operazione, QStringLiteral("guasto simulato"));
    return Esito::riuscito();
}

Esito FileInScrittura::apri()
{
    const QString operazione = QStringLiteral("aprire in scrittura il file");
    if (Esito esito = passo(QStringLiteral("apri"), operazione); !esito)
        return esito;
    if (!file.exists())
        return errore(operazione, QStringLiteral("il file non esiste"));
    if (!file.open(QIODevice::ReadWrite))
        return errore(operazione, file.errorString());
    return Esito::riuscito();
}

Esito FileInScrittura::creaVuoto()
{
    const QString operazione = QStringLiteral("creare il file");
    if (Esito esito = passo(QStringLiteral("crea"), operazione); !esito)
        return esito;
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return errore(operazione, file.errorString());
    return Esito::riuscito();
}

Esito FileInScrittura::leggi(qint64 posizione, qint64 quanti, QByteArray& byte)
{
    const QString operazione = QStringLiteral("leggere il file");
    if (Esito esito = passo(QStringLiteral("leggi"), operazione); !esito)
        return esito;
    if (const QString motivo = leggiEsatti(file, posizione, quanti, byte); !motivo.isEmpty())
        return errore(operazione, motivo);
    return Esito::riuscito();
}

Esito FileInScrittura::scrivi(qint64 posizione, const QByteArray& byte)
{
    const QString operazione = QStringLiteral("scrivere il file");
    if (Esito esito = passo(QStringLiteral("scrivi"), operazione); !esito)
        return esito;
    if (!file.seek(posizione) || file.write(byte) != byte.size() || !file.flush())
        return errore(operazione, file.errorString());
    return Esito::riuscito();
}

Esito FileInScrittura::sincronizza()
{
    const QString operazione = QStringLiteral("salvare sul disco il file");
    if (Esito esito = passo(QStringLiteral("sincronizza"), operazione); !esito)
        return esito;
    if (const QString motivo = sistema::sincronizzaSuDisco(file); !motivo.isEmpty())
        return errore(operazione, motivo);
    return Esito::riuscito();
}

void FileInScrittura::chiudi()
{
    // Ogni scrittura è già stata scaricata al sistema: chiudere non può più perdere dati.
    if (osservatorePassi)
        osservatorePassi(QStringLiteral("chiudi ") + nome);
    file.close();
}

Esito FileInScrittura::sostituisci(const QString& destinazione)
{
    const QString arrivo = QFileInfo(file.fileName()).dir().filePath(destinazione);
    const QString operazione =
        QStringLiteral("sostituire %1 con il file").arg(QDir::toNativeSeparators(arrivo));
    if (Esito esito = passo(QStringLiteral("sostituisci"), operazione); !esito)
        return esito;
    std::error_code codice;
    std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                            std::filesystem::path(arrivo.toStdU16String()), codice);
    if (codice)
        return errore(operazione, QString::fromLocal8Bit(codice.message()));
    return Esito::riuscito();
}

void FileInScrittura::elimina()
{
    file.close();
    file.remove();
}
