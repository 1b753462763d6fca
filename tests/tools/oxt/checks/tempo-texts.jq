# Input: [curve before, curve after, score]. Points as "type bar:pos=val",
# then the reach shape of a node or the muting of a mark.
def points: .tempoCurve.points | map("\(.type) \(.barNum):\(.pos)=\(.val)\(.reachShape // "")\(.muted // "")") | sort;
def texts: [.systemStaff[] | .bar as $b | .texts[] | "\($b):\(.position) \(.text) hidden=\(.hidden) unplayed=\(.unplayedPasses) dy=\(.dy)"];
(.[0].tempoCurve.startLevel == 100)
and (.[0] | points) == ["M 1:0=100P", "N 4:512=90J"]
# The muted mark leaves the score's own tempo at the start; the inner texts
# between the two nodes of the ramp are not part of the curve.
and (.[1].tempoCurve.startLevel == 120)
and (.[1] | points) == ["M 1:0=100M", "N 2:0=100J", "N 3:0=104R", "N 4:512=90J"]
and (.[2] | texts) == [
    "1:0 Allegro q=100 hidden=false unplayed=255 dy=0",
    "2:0 \\s12\\~|q=100 hidden=true unplayed=0 dy=180",
    "2:256 \\s8\\~.q=101 hidden=false unplayed=0 dy=192",
    "2:512 \\s8\\~.q=102 hidden=false unplayed=0 dy=192",
    "2:768 \\s8\\~.q=103 hidden=false unplayed=0 dy=192",
    "3:0 \\s12\\~/q=104 hidden=true unplayed=0 dy=180",
    "4:512 \\s8\\~.q=90 hidden=false unplayed=0 dy=0",
    "4:768 ~[t] hidden=false unplayed=0 dy=0"]
