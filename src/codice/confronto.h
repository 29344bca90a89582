#pragma once

#include "archivio/successioni.h"
#include "archivio/tabellatsv.h"
#include "codice/formato.h"
#include "codice/luogonascita.h"
#include "codice/ricalcolo.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TabComuni;

// Una parte del codice fiscale scritto, confrontata con quella che danno i dati inseriti.
struct ParteConfrontata
{
    enum class Giudizio
    {
        uguale,
        omocodia,   // uguale, a meno delle lettere di omocodia
        altraForma, // uguale con Ä, Ö, Ü, Æ, Œ o ß nell'altra forma in uso (Ö scritto O)
        diverso,
        // il luogo del codice può essere quello dei dati, ma i dati non bastano per dirlo
        daControllare,
        senzaDati // i dati inseriti non bastano per confrontarla
    };

    formatoCodice::Parte quale = formatoCodice::Parte::cognome; // la parte del codice
    QString nome; // come si mostra: "Cognome", "Nome", ..., "Controllo" (formatoCodice::posti)
    Giudizio giudizio = Giudizio::senzaDati;
    // Come lo legge l'utente: "uguale", "diverso: nel codice RSO, dai dati RSS" e, dove se ne
    // conosce una, la causa probabile.
    QString testo;

    bool operator==(const ParteConfrontata&) const = default;
};

struct Confronto
{
    QList<ParteConfrontata> parti; // le sette parti, o nessuna se non c'è niente da confrontare
    QString riepilogo;             // una frase sull'insieme
    // Il codice che danno i dati, con il luogo che valeva alla nascita; vuoto se i dati non
    // bastano per tutte le parti o se alla nascita poteva valere più di un luogo.
    QString codiceDaiDati;
};

// Confronta un codice di 16 caratteri (scritto come lo accetta la verifica, anche con il
// carattere di controllo sbagliato) con i dati della finestra di lavoro, anche incompleti, parte
// per parte. Le cause che sa riconoscere: l'omocodia (con le posizioni), l'altra forma delle
// lettere dalle due forme, il sesso, un luogo che ha preceduto o seguito quello scelto, l'altro
// secolo dell'anno, un carattere di controllo sbagliato. Il secolo si deduce da oggi come nella
// lettura del codice, se l'anno ha due cifre. Il luogo dei dati è quello della regola del luogo
// alla nascita (luogoAllaNascita), come nel calcolo: un codice che porta uno dei luoghi che un
// codice vero può portare è uguale, uno che porta un luogo fra cui i dati non decidono è da
// controllare, gli altri diversi. I luoghi noti sono quelli di successioni. Senza dati della
// persona, o con un codice di un'altra lunghezza, non confronta nulla.
Confronto confrontaCodice(QStringView codice, const DatiPersona& dati, const TabComuni& tabComuni,
                          const Successioni& successioni, QDate oggi);

// luogoAllaNascita per le righe dell'archivio del comune dei dati, con la tabella e i luoghi noti
// del confronto, per chi è nato quel giorno (la prima riga con una data nulla): chi confronta molti
// codici può ricordarne le risposte. Il riferimento vale fino alla domanda dopo.
using AlloraDelleRighe =
    std::function<const LuogoAllaNascita&(const QList<int>& righe, QDate nascita)>;
// Lo stesso confronto, con il luogo alla nascita che dà allora.
Confronto confrontaCodice(QStringView codice, const DatiPersona& dati, const TabComuni& tabComuni,
                          const Successioni& successioni, QDate oggi,
                          const AlloraDelleRighe& allora);
