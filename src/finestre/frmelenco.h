#pragma once

#include "archivio/tabcomuni.h"
#include "archivio/tabellatsv.h"
#include "operazioni/elenco.h"

#include <QDialog>

#include <array>
#include <atomic>

class Messaggi;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;

// Il calcolo o la verifica dei codici di un elenco visti dall'utente: le prime righe con le
// colonne riconosciute, che si possono correggere; poi il lavoro su un altro thread, con la barra
// di avanzamento e "Annulla", e alla fine il riepilogo, il risultato da aprire e le righe con un
// problema. La finestra è modale: mentre lavora l'archivio non si modifica, e il lavoro ne usa
// comunque una copia fatta alla partenza, come dei periodi di validità in uso (quelli forniti o
// quelli dell'ultima importazione).
class FrmElenco : public QDialog
{
    Q_OBJECT

public:
    FrmElenco(Lavoro lavoro, const QString& percorso, const Anteprima& anteprima,
              const TabComuni& tabComuni, const LuoghiNoti& luoghiNoti, Messaggi& messaggi,
              QWidget* genitore = nullptr);
    ~FrmElenco() override;

    bool inCorso() const { return thread != nullptr; }

protected:
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

private:
    void avvia();
    void annulla();
    void finito();
    void mostraProblemi();
    // Le righe della tabella dei problemi alte quanto le loro note a capo.
    void alzaRighe();
    // Apre il risultato con il programma del sistema; se non si può, dice perché e dove sta.
    void apriRisultato();
    Colonne colonneScelte() const;
    void ferma(); // annulla un lavoro in corso e ne aspetta la fine

    const Lavoro lavoro;
    const QString ingresso;
    const QString uscita;
    const TabComuni& tabComuni;
    const LuoghiNoti& luoghiNoti;
    Messaggi& messaggi;

    std::array<QComboBox*, numRuoli> scelte{};
    QTableWidget* tabAnteprima;
    QLabel* etcRiepilogo;
    QProgressBar* barAvanzamento;
    QPushButton* cmdAvvia;
    QPushButton* cmdAnnulla;
    QPushButton* cmdApri;
    QPushButton* cmdProblemi;
    QCheckBox* chkAvvisi; // anche le righe con un avviso fra quelle mostrate
    QTableWidget* tabProblemi;

    QThread* thread = nullptr;
    std::atomic<bool> fermato{false};
    RiepilogoElenco riepilogo; // scritto dal lavoro, letto qui quando è finito
};
