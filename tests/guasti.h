#pragma once

// Una fabbrica di file per i test: ogni passo sui file dell'archivio ("apri lista",
// "scrivi impost", "sostituisci canc"...) passa dall'osservatore, che può farlo fallire.

#include "archivio/filearchivio.h"

#include <QStringList>

#include <functional>

class FabbricaOsservata : public FabbricaFile
{
public:
    // Riceve il passo; false lo fa fallire con il motivo "guasto simulato". Una scrittura che
    // fallisce scrive prima metà dei suoi byte, come su un disco che si riempie; una chiusura
    // che fallisce chiude comunque il file.
    std::function<bool(const QString& passo)> osservatore;
    // Il passo di scrittura ("scrivi canc") i cui byte arrivano al file con il primo cambiato,
    // mentre la scrittura dice di essere riuscita: un disco o un sistema che li rovina in silenzio.
    QString scritturaAlterata;

    // Un osservatore che annota ogni passo in passi, senza farne fallire nessuno.
    void annotaIn(QStringList& passi)
    {
        osservatore = [&passi](const QString& passo) {
            passi << passo;
            return true;
        };
    }
    // Un osservatore che fa fallire il passo dato solo la prima volta che arriva.
    void falliscaUnaVolta(const QString& passo)
    {
        osservatore = [passo, fallito = false](const QString& arrivato) mutable {
            if (fallito || arrivato != passo)
                return true;
            fallito = true;
            return false;
        };
    }

    std::unique_ptr<FileArchivio> file(const QString& percorso, const QString& nome) const override;
};

class FileOsservato : public FileArchivio
{
public:
    FileOsservato(const QString& percorso, const QString& nome, const FabbricaOsservata& fabbrica)
        : FileArchivio(percorso, nome), fabbrica(fabbrica)
    {
    }

    Esito apri(Modo modo) override { return passo("apri") ? FileArchivio::apri(modo) : guasto(); }
    Esito leggi(qint64 posizione, qint64 quanti, QByteArray& byte) override
    {
        return passo("leggi") ? FileArchivio::leggi(posizione, quanti, byte) : guasto();
    }
    Esito leggiFinoAllaFine(qint64 posizione, qint64 massimo, QByteArray& byte) override
    {
        return passo("leggi") ? FileArchivio::leggiFinoAllaFine(posizione, massimo, byte)
                              : guasto();
    }
    Esito scrivi(qint64 posizione, QByteArrayView byte) override
    {
        if (passo("scrivi")) {
            if (QStringLiteral("scrivi ") + nome() != fabbrica.scritturaAlterata || byte.isEmpty())
                return FileArchivio::scrivi(posizione, byte);
            QByteArray alterati = byte.toByteArray();
            alterati[0] = char(alterati[0] ^ 0x20);
            return FileArchivio::scrivi(posizione, alterati);
        }
        FileArchivio::scrivi(posizione, byte.first(byte.size() / 2));
        return guasto();
    }
    Esito accorcia(qint64 dimensione) override
    {
        return passo("accorcia") ? FileArchivio::accorcia(dimensione) : guasto();
    }
    Esito sincronizza() override
    {
        return passo("sincronizza") ? FileArchivio::sincronizza() : guasto();
    }
    Esito chiudi() override
    {
        const bool riesce = passo("chiudi");
        const Esito esito = FileArchivio::chiudi();
        return riesce ? esito : guasto();
    }
    Esito sostituisci(const QString& destinazione) override
    {
        return passo("sostituisci") ? FileArchivio::sostituisci(destinazione) : guasto();
    }
    Esito sincronizzaCartella() override
    {
        return passo("cartella") ? FileArchivio::sincronizzaCartella() : guasto();
    }
    Esito rimuovi() override { return passo("rimuovi") ? FileArchivio::rimuovi() : guasto(); }
    Esito blocca(bool& occupato) override
    {
        return passo("blocca") ? FileArchivio::blocca(occupato) : guasto();
    }

private:
    bool passo(const char* azione) const
    {
        return !fabbrica.osservatore ||
               fabbrica.osservatore(QString::fromLatin1(azione) + u' ' + nome());
    }
    Esito guasto() const
    {
        return Esito::fallito(QStringLiteral("eseguire il passo sul file"), nomeNativo(),
                              QStringLiteral("guasto simulato"));
    }

    const FabbricaOsservata& fabbrica;
};

inline std::unique_ptr<FileArchivio> FabbricaOsservata::file(const QString& percorso,
                                                             const QString& nome) const
{
    return std::make_unique<FileOsservato>(percorso, nome, *this);
}
