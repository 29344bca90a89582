#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QFocusEvent;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;
class QWidget;

// Come i campi di FrmINF rispondono a tastiera, fuoco e mouse: Invio e frecce passano al campo
// seguente, i campi numerici prendono solo cifre, chi riceve il fuoco dice nella riga di stato
// cosa chiede e mostra il contenuto già selezionato, pronto da riscrivere.
class ComportamentoCampi : public QObject
{
    Q_OBJECT

public:
    // Che cosa fa un controllo di form.
    struct Regole
    {
        QWidget* controllo;
        // Dove portano Invio, la freccia giù e la freccia su; nullptr: da nessuna parte.
        QWidget* invio = nullptr;
        QWidget* giu = nullptr;
        QWidget* su = nullptr;
        QString stato; // il testo della riga di stato; vuoto: la riga di stato resta com'è
        bool soloCifre = false;
    };

    ComportamentoCampi(QWidget* form, const QList<Regole>& controlli);

signals:
    // Il testo per la riga di stato.
    void stato(const QString& testo);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    // true se il tasto va scartato.
    bool tastoPremuto(const Regole& regoleCampo, const QKeyEvent* evento);
    void fuocoEntrato(QWidget* campo, const Regole& regoleCampo, const QFocusEvent* evento);
    void mossaSulForm(const QMouseEvent* evento);

    QWidget* form;
    QHash<const QObject*, Regole> regole;
    // Il campo che ha preso il fuoco con un clic: il clic vi mette il cursore, quindi la
    // selezione si fa al rilascio del pulsante.
    QPointer<QLineEdit> daSelezionare;
};
