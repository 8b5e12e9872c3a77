#pragma once

/// The levels of event log entries, in the order callers pass them.
enum class TLogLevel { Info = 0, Warning = 1, Error = 2, Connecting = 3, Disconnecting = 4, Start = 5, Stop = 6 };
