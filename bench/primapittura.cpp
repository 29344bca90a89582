// Il programma come parte, nella cartella corrente, fino alla prima pittura della finestra
// principale: a quel punto scrive su stdout "dipinto" e la memoria residente in byte, ed esce.
// Con --esci, invece, sceglie il menu «File», «Esci» come l'utente e scrive "chiusa" quando la
// finestra se ne va; il processo finisce poi per la sua strada. Lo lancia bench/tempi per
// misurare l'avvio e la fine di tutto il processo.

#include "app/frmmdi.h"
#include "finestre/icona.h"
#include "memoria.h"
#include "operazioni/messaggi.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Un errore d'avvio fa uscire subito, senza finestre che aspettano qualcuno.
class MessaggiMuti : public Messaggi
{
public:
    void avviso(const QString&, const QString&) override {}
    bool conferma(const QString&, const QString&, Predefinito) override { return true; }
    void informa(const QString&) override {}
    bool erroreAvvio(const QString&, const QString&) override { return false; }
};

// Alla prima pittura di qualcosa nella finestra, appena la pittura è finita, scrive la riga ed
// esce, o sceglie «Esci».
class PrimaPittura : public QObject
{
public:
    PrimaPittura(QWidget& finestra, bool esci) : finestra(finestra), esci(esci) {}

    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        const auto* widget = qobject_cast<QWidget*>(oggetto);
        if (!vista && evento->type() == QEvent::Paint && widget && widget->window() == &finestra) {
            vista = true;
            QTimer::singleShot(0, this, [this] {
                std::printf("dipinto %lld\n", static_cast<long long>(memoria::residente()));
                std::fflush(stdout);
                if (!esci)
                    QCoreApplication::exit(0);
                else if (auto* voce = finestra.findChild<QAction*>(QStringLiteral("mnufesci")))
                    voce->trigger();
                else
                    QCoreApplication::exit(1);
            });
        }
        if (esci && vista && !chiusa && oggetto == &finestra && evento->type() == QEvent::Hide) {
            chiusa = true;
            std::printf("chiusa\n");
            std::fflush(stdout);
        }
        return false;
    }

private:
    QWidget& finestra;
    const bool esci;
    bool vista = false;
    bool chiusa = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication applicazione(argc, argv);
    applicazione.setWindowIcon(iconaProgramma());
    MessaggiMuti messaggi;
    FrmMDI frmMDI(messaggi);
    PrimaPittura primaPittura(frmMDI, applicazione.arguments().contains(QStringLiteral("--esci")));
    applicazione.installEventFilter(&primaPittura);
    if (!frmMDI.avvia())
        return 1;
    frmMDI.show();
    return applicazione.exec();
}
