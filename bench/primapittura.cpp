// Il programma come parte, nella cartella corrente, fino alla prima pittura della finestra
// principale: a quel punto scrive su stdout "dipinto" e la memoria residente in byte, ed esce.
// Lo lancia bench/tempi per misurare l'avvio di tutto il processo.

#include "frmmdi.h"
#include "icona.h"
#include "messaggi.h"
#include "sistema.h"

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
// esce.
class PrimaPittura : public QObject
{
public:
    explicit PrimaPittura(QWidget& finestra) : finestra(finestra) {}

    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        const auto* widget = qobject_cast<QWidget*>(oggetto);
        if (!vista && evento->type() == QEvent::Paint && widget && widget->window() == &finestra) {
            vista = true;
            QTimer::singleShot(0, [] {
                std::printf("dipinto %lld\n", static_cast<long long>(sistema::memoriaResidente()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    QWidget& finestra;
    bool vista = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication applicazione(argc, argv);
    applicazione.setWindowIcon(iconaProgramma());
    MessaggiMuti messaggi;
    FrmMDI frmMDI(messaggi);
    PrimaPittura primaPittura(frmMDI);
    applicazione.installEventFilter(&primaPittura);
    if (!frmMDI.avvia())
        return 1;
    frmMDI.show();
    return applicazione.exec();
}
