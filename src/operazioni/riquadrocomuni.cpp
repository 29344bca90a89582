#include "operazioni/riquadrocomuni.h"

#include "archivio/caricamento.h"
#include "archivio/modifiche.h"
#include "operazioni/messaggi.h"

#include <algorithm>

namespace {

const QString& testo(const RecComune::Testi& riquadro, Campo campo)
{
    return riquadro[static_cast<size_t>(campo)];
}

bool tutteCifre(QStringView testo)
{
    return std::all_of(testo.begin(), testo.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool maiuscola(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool siglaRegolare(QStringView sigla)
{
    return sigla.size() == 2 && maiuscola(sigla[0]) && maiuscola(sigla[1]);
}

bool codiceCatastaleRegolare(QStringView codice)
{
    return codice.size() == 4 && maiuscola(codice[0]) && tutteCifre(codice.sliced(1));
}

} // namespace

RiquadroComuni::RiquadroComuni(Archivio& archivio, Messaggi& messaggi, QObject* genitore)
    : QObject(genitore), archivio(archivio), messaggi(messaggi)
{
}

void RiquadroComuni::scegli(int riga)
{
    sceltaComune.scegli(archivio.tabComuni, riga);
    copiaValida = true;
    scritti.clear();
}

void RiquadroComuni::dimenticaScelta()
{
    sceltaComune = SceltaComune();
    copiaValida = false;
    scritti.clear();
}

void RiquadroComuni::campoScritto(Campo campo)
{
    if (!scritti.contains(campo))
        scritti << campo;
}

QStringList RiquadroComuni::campiCopiati(const RecComune::Testi& riquadro) const
{
    if (!copiaValida || sceltaComune.riga() == 0)
        return {};
    // In ordine alfabetico, come li cerca chi legge la domanda.
    const Campo propri[] = {Campo::cap, Campo::codiceCatastale, Campo::codiceIstat, Campo::abitanti,
                            Campo::prefisso};
    const QList<Campo> cambiati = sceltaComune.campiCambiati(riquadro);
    QStringList nomi;
    for (const Campo campo : propri) {
        if (!scritti.contains(campo) && !cambiati.contains(campo) &&
            !senzaSpazi(testo(riquadro, campo)).isEmpty())
            nomi << nomeCampo(campo);
    }
    return nomi;
}

QStringList RiquadroComuni::dubbi(const RecComune::Testi& riquadro, bool inserimento) const
{
    const QString nome = senzaSpazi(testo(riquadro, Campo::comune));
    const QString sigla = senzaSpazi(testo(riquadro, Campo::sigla));
    const QString cap = senzaSpazi(testo(riquadro, Campo::cap));
    const QString codice = senzaSpazi(testo(riquadro, Campo::codiceCatastale));
    // Di un comune scelto e riscritto contano i soli campi cambiati: gli altri sono già lì.
    const bool delScelto = !inserimento && sceltaComune.riga() != 0;
    const QList<Campo> cambiati = sceltaComune.campiCambiati(riquadro);
    const auto conta = [&](Campo campo) { return !delScelto || cambiati.contains(campo); };

    const TabComuni& tab = archivio.tabComuni;
    QStringList frasi;
    if (inserimento) {
        for (int riga = 1; riga <= tab.numComuni(); ++riga) {
            if (tab.valore(riga, Campo::comune) == nome &&
                tab.valore(riga, Campo::sigla) == sigla) {
                frasi << QStringLiteral("In archivio c'è già un Comune %1 (%2).").arg(nome, sigla);
                break;
            }
        }
    }
    if (!codice.isEmpty() && conta(Campo::codiceCatastale)) {
        for (int riga = 1; riga <= tab.numComuni(); ++riga) {
            const QString altro = tab.valore(riga, Campo::comune);
            const QString altraSigla = tab.valore(riga, Campo::sigla);
            if (tab.valore(riga, Campo::codiceCatastale) == codice &&
                (altro != nome || altraSigla != sigla)) {
                frasi << QStringLiteral("Il codice catastale %1 è già del Comune %2 (%3).")
                             .arg(codice, altro, altraSigla);
                break;
            }
        }
    }
    if (!cap.isEmpty() && conta(Campo::cap) && !(cap.size() == 5 && tutteCifre(cap)))
        frasi << QStringLiteral("Il CAP %1 non è di cinque cifre.").arg(cap);
    if (conta(Campo::sigla) && !siglaRegolare(testo(riquadro, Campo::sigla)))
        frasi << QStringLiteral("La sigla «%1» non è di due lettere maiuscole.")
                     .arg(testo(riquadro, Campo::sigla));
    if (!codice.isEmpty() && conta(Campo::codiceCatastale) && !codiceCatastaleRegolare(codice))
        frasi << QStringLiteral("Il codice catastale %1 non è una lettera maiuscola seguita da "
                                "tre cifre.")
                     .arg(codice);
    return frasi;
}

QString RiquadroComuni::controlla(const RecComune::Testi& riquadro, const QString& senzaNome)
{
    if (testo(riquadro, Campo::comune).isEmpty())
        return senzaNome;
    if (testo(riquadro, Campo::provincia).isEmpty())
        return QStringLiteral("Non c'è il nome della provincia a cui appartiene il Comune, per cui "
                              "non è possibile inserirlo nella lista.");
    if (testo(riquadro, Campo::sigla).size() != 2)
        return QStringLiteral("La sigla della provincia non è esatta, per cui non è possibile "
                              "inserirlo nella lista. Inserire due lettere.");
    if (testo(riquadro, Campo::regione).isEmpty())
        return QStringLiteral("Non c'è il nome della Regione a cui appartiene il Comune, per cui "
                              "non è possibile inserirlo nella lista.");
    return {};
}

bool RiquadroComuni::sceltaPersa()
{
    if (sceltaComune.stato() != SceltaComune::Stato::persa)
        return false;
    messaggi.avviso(QStringLiteral("Il Comune scelto nell'elenco non c'è più nell'archivio: "
                                   "sceglierne uno nell'elenco."));
    return true;
}

int RiquadroComuni::scegliFra(const QList<int>& posizioni, bool ultima) const
{
    const int scelta = sceltaComune.riga();
    if (scelta != 0 && posizioni.contains(scelta))
        return scelta;
    return ultima ? posizioni.last() : posizioni.first();
}

QString RiquadroComuni::ritrova(const RecComune::Testi& riquadro)
{
    const SceltaComune::Ritrovata ritrovata = sceltaComune.ritrova(archivio.tabComuni, riquadro);
    if (ritrovata.persa) {
        emit ritrovato({}, {});
        return ritrovata.descrizione({});
    }
    const int riga = sceltaComune.riga();
    const RecComune record = riga ? archivio.tabComuni.riga(riga) : RecComune();
    emit ritrovato(ritrovata.dallArchivio, record);
    return ritrovata.descrizione(record);
}

bool RiquadroComuni::mostraEsito(const EsitoModifica& esito, const RecComune::Testi& riquadro,
                                 const QString& nonFatta, const QString& fatta)
{
    const QString nota = esito.tabellaRicaricata() ? ritrova(riquadro) : QString();
    return mostraEsitoModifica(messaggi, esito, nonFatta, fatta, nota);
}

RiquadroComuni::Risultato RiquadroComuni::inserisci(const RecComune::Testi& riquadro)
{
    const QString errore = controlla(riquadro, QStringLiteral("Non c'è il nome del Comune, per "
                                                              "cui non è possibile inserirlo "
                                                              "nella lista."));
    if (!errore.isEmpty()) {
        messaggi.avviso(errore);
        return {};
    }
    if (archivio.tabComuni.postiLiberi() <= 0) {
        messaggi.avviso(QStringLiteral("L'archivio contiene già %1 Comuni, il massimo possibile, "
                                       "per cui non è possibile inserirne altri.")
                            .arg(TabComuni::capacita));
        return {};
    }
    // L'archivio è dell'utente: un valore dubbio si chiede, non si rifiuta.
    if (const QStringList frasi = dubbi(riquadro, true);
        !frasi.isEmpty() &&
        !messaggi.conferma(QStringLiteral("Conferma di inserimento"),
                           frasi.join(u' ') + QStringLiteral(" Inserire lo stesso?"),
                           Messaggi::Predefinito::no))
        return {};
    // Un riquadro scritto sopra un comune scelto può portare con sé dati di quello.
    if (const QStringList copiati = campiCopiati(riquadro);
        !copiati.isEmpty() &&
        !messaggi.conferma(QStringLiteral("Conferma di inserimento"),
                           QStringLiteral("Alcuni dati vengono dal comune %1: %2. Inserire lo "
                                          "stesso?")
                               .arg(senzaSpazi(sceltaComune.record()[Campo::comune].toString()),
                                    copiati.join(QStringLiteral(", "))),
                           Messaggi::Predefinito::no))
        return {};
    if (!messaggi.conferma(QStringLiteral("Conferma di inserimento"),
                           QStringLiteral("Sei sicuro di voler modificare la lista inserendo "
                                          "questo Comune?")))
        return {};

    if (!mostraEsito(aggiungiRecord(archivio, RecComune::daTesti(riquadro)), riquadro,
                     QStringLiteral("Il Comune non è stato inserito."),
                     QStringLiteral("Il Comune è stato inserito")))
        return {};
    return {true, archivio.numComuni()};
}

RiquadroComuni::Risultato RiquadroComuni::modifica(const RecComune::Testi& riquadro)
{
    const QString errore =
        controlla(riquadro, QStringLiteral("Non è stato indicato il nome del Comune."));
    if (!errore.isEmpty()) {
        messaggi.avviso(errore);
        return {};
    }
    if (sceltaPersa())
        return {};
    if (const QStringList frasi = dubbi(riquadro, false);
        !frasi.isEmpty() &&
        !messaggi.conferma(QStringLiteral("Conferma di modifica"),
                           frasi.join(u' ') + QStringLiteral(" Modificare lo stesso?"),
                           Messaggi::Predefinito::no))
        return {};
    if (!messaggi.conferma(QStringLiteral("Conferma di modifica"),
                           QStringLiteral("Sei sicuro di voler modificare la lista modificando i "
                                          "dati di questo Comune?")))
        return {};

    // Del comune scelto si scrivono soltanto i campi che l'utente ha cambiato.
    const auto nuovo = [&](int posizione) {
        return posizione == sceltaComune.riga()
                   ? sceltaComune.daScrivere(archivio.tabComuni, riquadro)
                   : RecComune::daTesti(riquadro);
    };
    int posizione = 0;
    const EsitoModifica esito = sostituisciPerNome(
        archivio, testo(riquadro, Campo::comune),
        [this](const QList<int>& posizioni) { return scegliFra(posizioni, true); }, nuovo,
        posizione);
    if (esito.stato == EsitoModifica::Stato::nonTrovato) {
        messaggi.avviso(QStringLiteral(
            "Non ci sono, in archivio, Comuni con lo stesso nome di quello corrente."));
        return {};
    }
    if (!mostraEsito(esito, riquadro,
                     QStringLiteral("I dati del Comune non sono stati modificati."),
                     QStringLiteral("I dati del Comune sono stati modificati")))
        return {};
    if (posizione == sceltaComune.riga())
        sceltaComune.rigaRiscritta(archivio.tabComuni);
    return {true, posizione};
}

RiquadroComuni::Risultato RiquadroComuni::cancella(const RecComune::Testi& riquadro)
{
    if (testo(riquadro, Campo::comune).isEmpty()) {
        messaggi.avviso(QStringLiteral("Per riconoscere e cancellare un Comune dall'elenco c'è "
                                       "bisogno di inserire il nome esatto."));
        return {};
    }
    if (sceltaPersa())
        return {};
    if (!messaggi.conferma(QStringLiteral("Conferma di cancellazione"),
                           QStringLiteral("Sei sicuro di voler cancellare il Comune dall'elenco?")))
        return {};

    int posizione = 0;
    const EsitoModifica esito = eliminaPerNome(
        archivio, testo(riquadro, Campo::comune),
        [this](const QList<int>& posizioni) { return scegliFra(posizioni, false); }, posizione);
    if (esito.stato == EsitoModifica::Stato::nonTrovato) {
        messaggi.avviso(
            QStringLiteral("Il nome del Comune da cancellare non è mai stato salvato nell'elenco"));
        return {};
    }
    if (!mostraEsito(esito, riquadro, QStringLiteral("Il Comune non è stato cancellato."),
                     QStringLiteral("Il Comune è stato cancellato")))
        return {};
    sceltaComune.rigaTolta(posizione);
    // Rimettere nell'archivio i dati del comune tolto, anche con un altro nome, è voluto.
    copiaValida = false;
    return {true, posizione};
}
