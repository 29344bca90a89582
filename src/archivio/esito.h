#pragma once

#include <QString>

// L'esito di un'operazione sui file: in caso di errore dice che cosa non è riuscito, su quale
// file e perché.
struct Esito
{
    bool ok = true;
    QString operazione; // per esempio "aprire il file"
    QString file;       // percorso nella forma del sistema
    QString motivo;     // la spiegazione del sistema

    static Esito riuscito() { return {}; }
    static Esito fallito(QString operazione, QString file, QString motivo)
    {
        return {false, std::move(operazione), std::move(file), std::move(motivo)};
    }
    explicit operator bool() const { return ok; }

    // Per esempio: "Non è stato possibile aprire il file C:\archivio\lista: Accesso negato."
    QString descrizione() const
    {
        return QStringLiteral("Non è stato possibile %1 %2: %3.").arg(operazione, file, motivo);
    }
};
