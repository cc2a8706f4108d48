#pragma once

#include <QString>

// Keeps session tokens and passwords out of every log line. Qt prints full URLs in its own
// warnings (an image that fails to load names its address), so the mask sits in the message
// handler, in front of whatever handler was installed before.
class TokenMask {
public:
    // Replaces the values of token and password parameters and elements with "***".
    [[nodiscard]] static QString mask(const QString& text);
    // Installs the masking message handler once; later calls do nothing.
    static void install();
};
