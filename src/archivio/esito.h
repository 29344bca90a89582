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
    // Lo stesso dentro un'altra frase: "non è stato possibile ...: Accesso negato", senza punto.
    QString inciso() const
    {
        return QStringLiteral("non è stato possibile %1 %2: %3").arg(operazione, file, motivo);
    }
};

// Come è finita una modifica dell'archivio (inserimento, modifica, cancellazione).
struct EsitoModifica
{
    enum class Stato
    {
        fatta,           // file e tabella aggiornati, e sul disco
        nonFatta,        // file e tabella come prima; errore dice perché
        fattaConAvviso,  // file e tabella aggiornati, ma un passo successivo non è riuscito
        cambiataAltrove, // un'altra copia del programma aveva cambiato l'archivio: la tabella
                         // è stata ricaricata dai file e la modifica non è stata fatta
        ricaricata, // i file erano incerti da quando una modifica di questa copia non è riuscita
                    // a rimetterli com'erano: la tabella è stata ricaricata, la modifica non è
                    // fatta
        nonTrovato  // nessun record ha il nome cercato: file e tabella come prima
    };

    Stato stato = Stato::fatta;
    Esito errore; // il passo non riuscito, per nonFatta e fattaConAvviso
    // Dopo una ricarica, quello che va ancora detto: i periodi importati che non si leggono.
    QString nota;

    static EsitoModifica fatta() { return {}; }
    static EsitoModifica nonFatta(Esito errore) { return {Stato::nonFatta, std::move(errore), {}}; }
    static EsitoModifica conAvviso(Esito errore)
    {
        return {Stato::fattaConAvviso, std::move(errore), {}};
    }
    static EsitoModifica cambiataAltrove() { return {Stato::cambiataAltrove, {}, {}}; }
    static EsitoModifica ricaricata() { return {Stato::ricaricata, {}, {}}; }
    static EsitoModifica nonTrovato() { return {Stato::nonTrovato, {}, {}}; }

    // La tabella è stata ricaricata dai file (cambiataAltrove o ricaricata).
    bool tabellaRicaricata() const
    {
        return stato == Stato::cambiataAltrove || stato == Stato::ricaricata;
    }

    // true se l'archivio è stato cambiato (anche con un avviso).
    explicit operator bool() const
    {
        return stato == Stato::fatta || stato == Stato::fattaConAvviso;
    }
};
