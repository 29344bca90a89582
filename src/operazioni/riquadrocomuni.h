#pragma once

#include "archivio/esito.h"
#include "archivio/reccomune.h"
#include "archivio/scelta.h"

#include <QList>
#include <QObject>
#include <QStringList>

struct Archivio;
class Messaggi;

// I tre pulsanti del riquadro dei comuni della finestra di lavoro. Ognuno prende i testi dei nove
// campi del riquadro (nell'ordine dei campi del record), fa i controlli del riquadro, chiede
// conferma, fa una sola modifica dell'archivio e dice all'utente com'è andata. Il comune scelto
// nell'elenco decide su quale comune agire fra più con lo stesso nome.
class RiquadroComuni : public QObject
{
    Q_OBJECT

public:
    // Com'è finito un pulsante.
    struct Risultato
    {
        bool fatto = false; // l'archivio è cambiato
        int riga = 0;       // la riga inserita, riscritta o tolta
    };

    RiquadroComuni(Archivio& archivio, Messaggi& messaggi, QObject* genitore = nullptr);

    const SceltaComune& scelta() const { return sceltaComune; }
    // L'utente ha scelto nell'elenco il comune della riga, o ne ha inserito o riscritto uno: il
    // riquadro mostra i suoi dati, che valgono da qui come copiati da quel comune.
    void scegli(int riga);
    // Il riquadro non mostra più nessun comune scelto.
    void dimenticaScelta();
    // L'utente ha scritto nel campo del riquadro, anche lo stesso valore: non è più un valore
    // copiato.
    void campoScritto(Campo campo);

    // I campi propri di un comune (non quelli della sua provincia) che nel riquadro hanno ancora
    // il valore del comune scelto, non scritto dall'utente, in ordine alfabetico; vuoto se il
    // riquadro non mostra un comune scelto o se dopo una cancellazione.
    QStringList campiCopiati(const RecComune::Testi& riquadro) const;
    // I valori del riquadro che sembrano sbagliati, una frase ciascuno: un comune con lo stesso
    // nome e la stessa sigla già in archivio (solo per un inserimento), un codice catastale già
    // di un altro comune, un CAP che non è di cinque cifre, una sigla che non è di due lettere
    // maiuscole, un codice catastale che non è una lettera maiuscola e tre cifre. Per una
    // modifica del comune scelto contano solo i campi che l'utente ha cambiato.
    QStringList dubbi(const RecComune::Testi& riquadro, bool inserimento) const;

    // Prima della conferma, con dei valori dubbi o dei campi copiati da un altro comune, si
    // chiede se inserire lo stesso (No predefinito).
    Risultato inserisci(const RecComune::Testi& riquadro);
    // Prima della conferma, con dei valori dubbi, si chiede se modificare lo stesso.
    Risultato modifica(const RecComune::Testi& riquadro);
    Risultato cancella(const RecComune::Testi& riquadro);

    // Dopo che la tabella è stata ricaricata tutta insieme: ritrova il comune scelto (vedi
    // SceltaComune::ritrova) e manda ritrovato. Restituisce che cosa dire all'utente del comune
    // scelto, vuoto se niente.
    QString ritrova(const RecComune::Testi& riquadro);

signals:
    // Il comune scelto dopo una ricarica (scelta().riga(), 0 se nessuno): i campi del riquadro
    // da riprendere dal suo record, record, perché sono cambiati altrove e non dall'utente.
    void ritrovato(const QList<Campo>& campi, const RecComune& record);

private:
    // Il primo controllo del riquadro che non va, con il suo messaggio; vuoto se va tutto bene.
    static QString controlla(const RecComune::Testi& riquadro, const QString& senzaNome);
    // Se la scelta è persa lo dice e restituisce true: modifica e cancellazione non agiscono.
    bool sceltaPersa();
    // Fra le righe con il nome del riquadro: quella scelta nell'elenco se è fra queste,
    // altrimenti l'ultima o la prima.
    int scegliFra(const QList<int>& posizioni, bool ultima) const;
    // Dice com'è finita la modifica dell'archivio; se la tabella è stata ricaricata ritrova prima
    // il comune scelto. true se l'archivio è cambiato.
    bool mostraEsito(const EsitoModifica& esito, const RecComune::Testi& riquadro,
                     const QString& nonFatta, const QString& fatta);

    Archivio& archivio;
    Messaggi& messaggi;
    SceltaComune sceltaComune; // il comune scelto per ultimo nell'elenco
    bool copiaValida = false;  // il riquadro mostra ancora i dati del comune scelto
    QList<Campo> scritti;      // i campi scritti dall'utente dopo la scelta
};
