#pragma once

#include "Elemento.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

// A parsed answer of the service: the document under `root`, with `return_cod` and `return_mes`
// first and the operation's payload after them. Cheap to copy.
class Risposta {
public:
    Risposta() = default;

    // Parses an answer body. A body that is not well-formed XML, that declares a DTD (nothing from
    // the network may define entities) or whose root is not `root` gives an invalid answer and the
    // reason in `errore`.
    static Risposta parse(const QByteArray& body, QString* errore = nullptr);

    [[nodiscard]] bool isValid() const { return !m_root.isNull(); }
    [[nodiscard]] bool hasReturnCod() const { return m_root.contiene("return_cod"); }
    [[nodiscard]] QString returnCod() const { return m_root.testo("return_cod"); }
    [[nodiscard]] QString returnMes() const { return m_root.testo("return_mes"); }
    [[nodiscard]] Elemento root() const { return m_root; }
    // The payload elements of one name under the root: one is a list of one, none an empty list.
    [[nodiscard]] QList<Elemento> lista(const char* nome) const { return m_root.figli(nome); }
    [[nodiscard]] Elemento elemento(const char* nome) const { return m_root.figlio(nome); }
    [[nodiscard]] QString testo(const char* nome) const { return m_root.testo(nome); }

    // The main application's rule: a missing code, "-1" or "-2" is an error.
    [[nodiscard]] bool isErroreApplicazione() const;
    // The views' rule: a code that reads as a number below zero is an error; an action code never is.
    [[nodiscard]] bool isErrore() const;
    // The variant of some views: only "-1" is an error.
    [[nodiscard]] bool isErroreMenoUno() const;

private:
    Elemento m_root;
};

Q_DECLARE_METATYPE(Risposta)
