#pragma once

#include "archivio/archivioanpr.h"
#include "archivio/luoghiufficiali.h"
#include "archivio/tabellatsv.h"

#include <QHash>
#include <QList>
#include <QString>

// Il registro dei luoghi: ogni codice catastale che l'archivio dell'ANPR conosce, anche quelli
// che nella tabella dei comuni non stanno (i comuni cessati prima del 1940), con i suoi periodi e
// i nomi di ciascuno: il nome ufficiale per intero, l'altro nome dei comuni bilingui, i nomi di
// prima di un cambiamento che ha tenuto il codice, la sigla della provincia di allora. Si legge
// soltanto: non entra mai in lista.

// Dai periodi dell'ANPR e dal supplemento, ogni codice: nomi uniti dove si seguono uguali, nome e
// codice ISTAT del suo ultimo periodo, validità dai periodi. L'errore è quello di righePerCodice.
ValoreOErrore<LuoghiNoti> componiRegistro(const QList<PeriodoAnpr>& anpr,
                                          const Supplemento& supplemento);
// Lo stesso dalle righe che righePerCodice ha già raccolto.
LuoghiNoti componiRegistro(const RighePerCodice& codici);

// registro.tsv: una riga per nome di un codice, in ordine di codice e di primo giorno: codice
// catastale, primo e ultimo giorno (AAAA-MM-GG, l'ultimo vuoto se il codice è in vigore), sigla,
// codice ISTAT, nome, altro nome (vuoto se non c'è); campi separati da una tabulazione.
QString scriviRegistro(const LuoghiNoti& registro);
// L'errore è il primo che si incontra, con il numero di riga.
ValoreOErrore<LuoghiNoti> leggiRegistro(QStringView testo);

// I luoghi con i nomi del registro: un codice che luoghi ha già prende i nomi; uno che non ha
// entra com'è nel registro, con il suo nome ufficiale.
void unisciRegistro(LuoghiNoti& luoghi, const LuoghiNoti& registro);

// La chiave di un nome per cercarlo come lo scrive chi lo conosce: maiuscole, accenti, apostrofi,
// trattini, barre e punti non contano ("Sant'Andrea" e "SANT ANDREA" sono uguali).
QString chiaveDelNome(QStringView nome);

// Le chiavi con cui si trova un nome del registro: il nome italiano, i due nomi insieme in
// qualunque ordine e, con vero accanto, l'altro nome solo.
QList<std::pair<QString, bool>> chiaviDelNome(const NomeNelTempo& nome);

// Un nome trovato nel registro.
struct NomeTrovato
{
    QString codice;
    const NomeNelTempo* nome = nullptr;
    bool altraLingua = false; // trovato con l'altro nome, solo
};

// Che cosa dire di un luogo trovato con un nome del registro, scritto, la cui riga si chiama comune
// (nell'archivio, anche con " (FINO AL AAAA)"): niente se è lo stesso nome, per intero o
// accorciato; "BOZEN: BOLZANO" per l'altra lingua o per la parte italiana di un nome bilingue
// ("SGONICO" di "SGONICO-ZGONIK"); "POPOLI: oggi POPOLI TERME" per un altro nome, "poi" se la riga
// è cessata.
QString notaDelNome(QStringView scritto, const NomeTrovato& trovato, const QString& comune);

// I nomi del registro per chiave; luoghi deve vivere più dell'indice e non cambiare.
class NomiDelRegistro
{
public:
    explicit NomiDelRegistro(const LuoghiNoti& luoghi);
    // Ogni nome con quella chiave (nome italiano, altro nome, o i due insieme in qualunque
    // ordine), in ordine di codice e di tempo.
    QList<NomeTrovato> cerca(QStringView scritto) const;

private:
    QHash<QString, QList<NomeTrovato>> perChiave;
};
