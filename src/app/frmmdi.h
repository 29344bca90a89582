#pragma once

#include "archivio/caricamento.h"

#include <QMainWindow>
#include <QPointer>

struct EsitoAggiornamento;
enum class Lavoro;
class FrmINF;
class FrmPcc;
class FrmVerifica;
class Messaggi;
class QLabel;
class QMdiArea;

// Il rettangolo voluto di una finestra, rimpicciolito e poi spostato quanto basta perché con la
// sua cornice stia nello spazio dato.
QRect entroLoSpazio(const QRect& voluto, const QRect& spazio, const QMargins& cornice);
// L'interno della finestra principale all'apertura: fuori, cornice compresa, la misura voluta al
// posto voluto, entro lo spazio disponibile dello schermo (la barra delle applicazioni esclusa).
QRect aperturaFinestra(const QRect& disponibile, const QMargins& cornice);

// La finestra principale: contiene la finestra di lavoro, la riga di stato e i menu, e all'avvio
// carica l'archivio.
class FrmMDI : public QMainWindow
{
    Q_OBJECT

public:
    explicit FrmMDI(Messaggi& messaggi);
    ~FrmMDI() override;

    // Fissa la cartella di lavoro nella cartella corrente, carica l'archivio con la finestra di
    // attesa a video e apre la finestra di lavoro. Un passo che fallisce si ripete finché
    // l'utente non sceglie di uscire: allora restituisce false.
    bool avvia();

protected:
    void closeEvent(QCloseEvent* evento) override;
    // Alla prima apertura, dove il sistema dice già la cornice vera: se è più grande di quella
    // stimata e la finestra esce dallo spazio libero dello schermo, la si riporta dentro.
    void showEvent(QShowEvent* evento) override;

private:
    void creaMenu();
    void esci();
    void mostraInformazioni();
    // Il giorno dei dati dell'archivio dell'ANPR importato, se sono quelli in uso; nullo se no.
    QDate giornoImportato() const;
    void mostraVerifica();
    // Sceglie un elenco CSV e apre la finestra che ne calcola o verifica i codici.
    void apriElenco(Lavoro lavoro);
    // Aggiunge all'archivio i luoghi della tabella fornita che mancano.
    void aggiornaArchivio();
    // Chiede il file dell'archivio dei comuni dell'ANPR e lo importa (importaArchivio).
    void importaArchivio();
    // Scarica il file dall'indirizzo delle impostazioni (FrmScarica) e lo importa allo stesso modo.
    void scaricaArchivio();
    // Mostra il resoconto di un aggiornamento o di un'importazione; l'elenco e le liste della
    // finestra di lavoro hanno già seguito la tabella.
    void dopoLAggiornamento(const EsitoAggiornamento& esito);
    void mostraStato(const QString& testo);
    // Mostra un resoconto che resta al posto del prossimo testo del form: quello del campo che
    // riprende il fuoco quando si chiude la finestra di messaggio o si torna alla finestra.
    void mostraResoconto(const QString& testo);

    static constexpr int righeAnteprima = 10;

    Messaggi& messaggi;
    Archivio archivio;
    QMdiArea* area;
    QLabel* etcStato;
    FrmINF* frmINF = nullptr;
    QString resocontoInAttesa;
    QPointer<FrmPcc> frmpcc;
    QPointer<FrmVerifica> frmVerifica;
    bool primaApertura = true;
};
