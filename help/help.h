#pragma once

#include <QString>

// Block help: the pages that the help libraries register as resources,
// ":/Blocks<library>Help.<lang>/html/<block>.<lang>.html".
class Help
{
public:
    // Stores the language whose pages are read first, and loads the block
    // help libraries from the plug-in folder (once; each missing one is one
    // warning). "en" would also install the English catalogue, of which
    // there is none yet.
    static bool installTranslator(const QString &language);
    static QString language();

    // The page of a block in the stored language, else the German page,
    // else "". Library and block are names, never paths. When the first name
    // is no loaded help library it is taken for a block name, whose page
    // comes from the first library that has one; the second then selects
    // nothing.
    static QString loadFile(const QString &library, const QString &block);
    // Folder beside which the help keeps what it writes (block pictures).
    static QString basePath();
    // Position just after the opening <body…> tag of a page; < 0 without one.
    static int htmlBodyIndex(const QString &html);
    // The page's text from there up to </body> (to the end when it is not
    // closed); "" without a body.
    static QString htmlBody(const QString &html);
    // A page body for a document outside the resource system (the exported
    // manual): every picture that the body names by a bare file name is
    // copied from the library's directory of `language`, else from its German
    // one, into "<folder>/Blocks<library>Help.<lang>/", and its src becomes
    // that file's URL. Pictures not found, or names that are not bare file
    // names, stay as they are.
    static QString bodyWithLocalPictures(const QString &body, const QString &library,
                                         const QString &language, const QString &folder);
    // The pin's row of the block's help page as plain text, or "".
    static QString loadTooltip(const QString &blockText, const QString &pinName);
};
