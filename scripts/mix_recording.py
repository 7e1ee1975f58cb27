"""Mixes the recording that the README's speeds are measured on.

    mix_recording.py MUSIC.wav SPEECH.wav OUT.wav SECONDS

MUSIC is 16-bit stereo at 44.1 kHz and is repeated to the length; SPEECH is 16-bit mono at 22.05 kHz, as espeak-ng
writes it. The voice is doubled in rate, put in a room and repeated, soft pink noise lies under both, and the mix is
written as 16-bit stereo, 1 dB below full scale. The same inputs always give the same file.
"""

import sys
import wave

import numpy as np

RATE = 44100
VOICE_GAIN_DB = -4.0
NOISE_DB = -48.0
PEAK_DB = -1.0
ROOM_SECONDS = 1.2
ROOM_DECAY_DB = -60.0  # over the room's length
ROOM_WET = 0.3


def read(path, channels, rate):
    with wave.open(path) as file:
        if (file.getnchannels(), file.getsampwidth(), file.getframerate()) != (channels, 2, rate):
            sys.exit(f"mix_recording: {path} is not 16-bit, {channels} channel(s), {rate} Hz")
        samples = np.frombuffer(file.readframes(file.getnframes()), dtype="<i2")
    return samples.reshape(-1, channels).astype(np.float64) / 32768.0


def repeated(samples, frames):
    return np.resize(samples, (frames, samples.shape[1]))


def doubled_rate(samples):
    """Twice the rate: zeros between the samples, then a windowed-sinc low pass at the old Nyquist frequency."""
    taps = np.arange(-64, 65)
    kernel = np.sinc(taps / 2.0) * np.kaiser(len(taps), 8.0)
    stuffed = np.zeros((2 * len(samples), samples.shape[1]))
    stuffed[::2] = samples
    return np.stack([np.convolve(channel, kernel, mode="same") for channel in stuffed.T], axis=1)


def convolved(signal, response, block=1 << 16):
    """Overlap-add convolution of a long signal with a short response."""
    size = 1 << int(np.ceil(np.log2(block + len(response) - 1)))
    spectrum = np.fft.rfft(response, size)
    out = np.zeros(len(signal) + len(response) - 1)
    for start in range(0, len(signal), block):
        piece = np.fft.irfft(np.fft.rfft(signal[start : start + block], size) * spectrum, size)
        end = min(start + size, len(out))
        out[start:end] += piece[: end - start]
    return out[: len(signal)]


def in_room(voice, random):
    """A left and a right response of decaying noise, so that the two sides differ as in a real room."""
    frames = int(ROOM_SECONDS * RATE)
    decay = 10.0 ** (ROOM_DECAY_DB / 20.0 * np.arange(frames) / frames)
    sides = []
    for _ in range(2):
        response = random.standard_normal(frames) * decay
        response *= ROOM_WET / np.sqrt(np.sum(response**2))
        response[0] += 1.0
        sides.append(convolved(voice, response))
    return np.stack(sides, axis=1)


def pink_noise(frames, random):
    """Two channels of noise whose power falls by 3 dB an octave, at an RMS of NOISE_DB."""
    spectrum = np.fft.rfft(random.standard_normal((2, frames)), axis=1)
    spectrum[:, 1:] /= np.sqrt(np.arange(1, spectrum.shape[1]))
    spectrum[:, 0] = 0.0
    noise = np.fft.irfft(spectrum, frames, axis=1).T
    return noise * 10.0 ** (NOISE_DB / 20.0) / np.sqrt(np.mean(noise**2))


def write(path, samples):
    data = np.clip(np.rint(samples * 32768.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as file:
        file.setnchannels(2)
        file.setsampwidth(2)
        file.setframerate(RATE)
        file.writeframes(data.tobytes())


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    music_path, speech_path, out_path, seconds = sys.argv[1:]
    frames = int(float(seconds) * RATE)
    random = np.random.default_rng(1)

    music = repeated(read(music_path, 2, RATE), frames)
    voice = repeated(doubled_rate(read(speech_path, 1, RATE // 2)), frames)[:, 0]
    voice = in_room(voice, random) * 10.0 ** (VOICE_GAIN_DB / 20.0)
    mix = music + voice + pink_noise(frames, random)
    write(out_path, mix * 10.0 ** (PEAK_DB / 20.0) / np.max(np.abs(mix)))


if __name__ == "__main__":
    main()
