#pragma once

#include <QString>

#include <utility>

// The user's own profile as the social provider hands it over, ready for the Facebook sign-up.
class ProfiloSocial {
public:
    QString id; // the provider's user id, sent as `fbid`
    QString nome;
    QString cognome;
    QString email;
    // The provider's access token, for the service to verify the profile with; never logged or shown.
    QString accessToken;

    // Splits a full name at its first blank: the first name is the text before it, the surname the rest
    // from the blank on, the blank included ("Mario De Rossi" gives "Mario" and " De Rossi").
    // A name without a blank gives an empty first name and the whole name as surname, so that the sign-up
    // still carries the name; a leading blank likewise gives an empty first name and the whole text.
    [[nodiscard]] static std::pair<QString, QString> dividiNome(const QString& nomeCompleto)
    {
        const qsizetype blank = nomeCompleto.indexOf(u' ');
        if (blank < 0)
            return { QString(), nomeCompleto };
        return { nomeCompleto.left(blank), nomeCompleto.mid(blank) };
    }
};
