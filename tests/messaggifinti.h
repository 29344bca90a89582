#pragma once

#include "operazioni/messaggi.h"

#include <QList>
#include <QString>

#include <functional>

// Risponde alle finestre di messaggio al posto dell'utente e ne tiene nota.
class MessaggiFinti : public Messaggi
{
public:
    enum class Tipo
    {
        avviso,
        conferma,
        informazione,
        erroreAvvio
    };
    struct Messaggio
    {
        Tipo tipo;
        QString titolo;
        QString testo;
        QString dettaglio;
        Predefinito predefinito = Predefinito::si; // per le conferme
    };

    QList<Messaggio> ricevuti;
    QList<bool> risposte; // le prossime risposte (Sì / OK per riprovare); poi sempre true
    std::function<void()> allArrivo; // chiamata mentre il messaggio è "a video"
    QStringList fileDaScegliere;     // le prossime scelte di file; poi la rinuncia
    QStringList cartelleDiPartenza;  // da dove è partita ogni scelta di file
    QStringList fileAperti;
    bool apreFile = true;          // false: nessun programma apre i file
    QStringList percorsiDaCopiare; // dagli avvisi con il pulsante che copia il percorso

    void avviso(const QString& testo, const QString& dettaglio = {}) override
    {
        registra({Tipo::avviso, QStringLiteral("ATTENZIONE"), testo, dettaglio, {}});
    }
    bool conferma(const QString& titolo, const QString& testo,
                  Predefinito predefinito = Predefinito::si) override
    {
        return registra({Tipo::conferma, titolo, testo, {}, predefinito});
    }
    void informa(const QString& testo) override
    {
        registra({Tipo::informazione, QStringLiteral("Informazione"), testo, {}, {}});
    }
    bool erroreAvvio(const QString& testo, const QString& dettaglio) override
    {
        return registra({Tipo::erroreAvvio, QStringLiteral("ATTENZIONE"), testo, dettaglio, {}});
    }

    QString scegliFile(const QString&, const QString&, const QString& cartella = {}) override
    {
        cartelleDiPartenza << cartella;
        return fileDaScegliere.isEmpty() ? QString() : fileDaScegliere.takeFirst();
    }
    bool apriFile(const QString& percorso) override
    {
        fileAperti << percorso;
        return apreFile;
    }
    void avvisoConPercorso(const QString& testo, const QString& dettaglio,
                           const QString& percorso) override
    {
        percorsiDaCopiare << percorso;
        avviso(testo, dettaglio);
    }

    QStringList testi() const
    {
        QStringList elenco;
        for (const Messaggio& m : ricevuti)
            elenco << m.testo;
        return elenco;
    }

private:
    bool registra(const Messaggio& messaggio)
    {
        ricevuti << messaggio;
        if (allArrivo)
            allArrivo();
        return risposte.isEmpty() ? true : risposte.takeFirst();
    }
};
