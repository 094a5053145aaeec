"""Puts a stereo drum recording on the "Drums" track of a saved Ardour 7 session,
as a copy-import stores it: one mono file per channel in the session's audio
folder, two sources, a whole-file region and its copy in the track's playlist."""
import shutil
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

SUPERCLOCK = 282240000


def main(session_dir, name, left, right, frames, rate):
    session_dir = Path(session_dir)
    audio = session_dir / "interchange" / name / "audiofiles"
    audio.mkdir(parents=True, exist_ok=True)
    shutil.copy(left, audio / "drums-L.wav")
    shutil.copy(right, audio / "drums-R.wav")

    path = session_dir / f"{name}.ardour"
    tree = ET.parse(path)
    root = tree.getroot()
    next_id = int(root.get("id-counter")) + 10
    ids = list(range(next_id, next_id + 4))
    root.set("id-counter", str(next_id + 10))

    sources = root.find("Sources")
    for sid, fname in zip(ids[:2], ["drums-L.wav", "drums-R.wav"]):
        ET.SubElement(sources, "Source", {
            "name": fname, "type": "audio", "flags": "", "id": str(sid),
            "captured-for": "", "take-id": "", "channel": "0", "origin": "", "natural-position": "a0", "gain": "1"})

    length = f"a{frames * SUPERCLOCK // rate}@a0"  # a duration at position 0, in superclock ticks

    def region(rid, whole):
        return {
            "name": "drums" if whole else "drums.1", "muted": "0", "opaque": "1", "locked": "0",
            "video-locked": "0", "automatic": "0", "whole-file": "1" if whole else "0", "import": "1",
            "external": "0", "sync-marked": "0", "left-of-split": "0", "right-of-split": "0",
            "hidden": "0", "position-locked": "0", "valid-transients": "0", "start": "a0",
            "length": length, "sync-position": "a0", "ancestral-start": "a0",
            "ancestral-length": "a0@a0", "stretch": "1", "shift": "1", "layering-index": "0",
            "tags": "", "contents": "0", "scale-amplitude": "1",
            "envelope-active": "0", "default-fade-in": "1", "default-fade-out": "1",
            "fade-in-active": "1", "fade-out-active": "1", "id": str(rid), "type": "audio",
            "first-edit": "nothing", "source-0": str(ids[0]), "source-1": str(ids[1]),
            "master-source-0": str(ids[0]), "master-source-1": str(ids[1]), "channels": "2"}

    ET.SubElement(root.find("Regions"), "Region", region(ids[2], True))
    for playlist in root.find("Playlists"):
        if playlist.get("name") == "Drums":
            ET.SubElement(playlist, "Region", region(ids[3], False))
    tree.write(path, encoding="UTF-8", xml_declaration=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), int(sys.argv[6]))
