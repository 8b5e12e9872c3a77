#pragma once

class IPrompt;
class TAppCore;
class TImageList;
class TMainActions;
class TServerSelection;

/// What every controller of the main window works with; the window builds it once and hands it down.
struct TGuiServices
{
    TAppCore& Core;
    IPrompt& Prompt;
    const TImageList& Images;
    TMainActions& Actions;
    TServerSelection& Selection;
};
