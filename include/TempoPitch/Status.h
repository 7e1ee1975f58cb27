#pragma once

/// Operations answer an `int`: 0 or above for success, one of the `AE_ERR_` codes for failure.

inline constexpr int AE_OK = 0;

inline constexpr int AE_ERR_FAILED = -1;              ///< An unknown key, or not allowed in the current state.
inline constexpr int AE_ERR_MISSING = -2;             ///< An object, record or buffer is missing or malformed.
inline constexpr int AE_ERR_NULL_ARGUMENT = -3;       ///< A required argument is null or empty.
inline constexpr int AE_ERR_NOT_READY = -4;           ///< Not playing, no source, or preparation failed.
inline constexpr int AE_ERR_NOT_OPENED = -6;          ///< The effect is closed or calculating.
inline constexpr int AE_ERR_NOT_MEMBER = -7;          ///< The effect is not in the chain.
inline constexpr int AE_ERR_BAD_ARGUMENT = -8;        ///< A layout or a block is out of range or unset.
inline constexpr int AE_ERR_UNKNOWN_COMMAND = -10;    ///< A command that the effect does not have.
inline constexpr int AE_ERR_NO_NAME = -11;            ///< A preset without a name.
inline constexpr int AE_ERR_NO_DATA = -12;            ///< A preset without values.
inline constexpr int AE_ERR_BAD_FORMAT = -14;         ///< No format block, or not a class that suits the call.
inline constexpr int AE_ERR_UNDERRUN = -15;           ///< A data buffer ran short; the stream restarts.
inline constexpr int AE_ERR_BAD_VALUE = -16;          ///< An invalid value or argument.
inline constexpr int AE_ERR_RESERVED_ID = -17;        ///< The parameter id belongs to the framework.
inline constexpr int AE_ERR_ALGORITHM_FALLBACK = -18; ///< The algorithm failed and another one was chosen.
inline constexpr int AE_ERR_NOT_SUPPORTED = -21;      ///< Not an operation of this kind of effect.
inline constexpr int AE_ERR_FORMAT_CLASS = -22;       ///< A member shares no single format class with its chain.
inline constexpr int AE_ERR_EXCLUSIVE_TIMEOUT = -23;  ///< The exclusive section was not obtained in time.
inline constexpr int AE_ERR_SELECTION_CONFLICT = -25; ///< Both sub-effects of the container are active.
inline constexpr int AE_ERR_TYPE_MISMATCH = -26;      ///< Two parameter buffers have different element types.

// Successes that tell the caller something more.
inline constexpr int AE_EMPTY_BLOCK = 1;    ///< There was nothing to calculate.
inline constexpr int AE_REAPPLY_FORMAT = 5; ///< After an update: the buffered input is to be read again.
inline constexpr int AE_CHANGED = 6;        ///< Something had to be changed.
inline constexpr int AE_PREPARED = 9;       ///< The effect's engine is ready.
inline constexpr int AE_ALREADY_EXISTS = 9; ///< A parameter buffer has that id.
inline constexpr int AE_NOT_HANDLED = 10;   ///< The answer of a hook that the effect does not override.
inline constexpr int AE_QUEUED = 11;        ///< The change waits for the next safe point.
inline constexpr int AE_ALREADY_HELD = 12;  ///< The caller was inside the exclusive section already.
inline constexpr int AE_EQUAL = 13;         ///< 13 to 16 compare the effect's parameter buffer with another's.
inline constexpr int AE_OTHER_SMALLER = 14;
inline constexpr int AE_OTHER_LARGER = 15;
inline constexpr int AE_LENGTHS_DIFFER = 16;
