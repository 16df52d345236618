#!/usr/bin/env python3
# Turn results.csv into the Markdown tables of report.md.
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1] if len(sys.argv) > 1 else 'results.csv')))
R = {(r['dir'], r['clip'], r['level']): r for r in rows}
clips = ['cam720', 'cam360', 'flat720']
def mbmin(r): return int(r['bytes']) / (int(r['frames']) / 25) * 60 / 1e6
levels = [('Highest', 'qscale0', '-qscale 0'), ('Balanced', 'q4', '-qscale:v 4'), ('Smallest', 'q10', '-qscale:v 10'),
          ('(alt. Balanced)', 'q3', '-qscale:v 3'), ('(no option)', 'default', '(none: 200 kb/s)')]
for d, title in [('avi2wmv', 'AVI -> WMV (msmpeg4v3 + wmav2 128k)'), ('wmv2avi', 'WMV -> AVI (mpeg4 + mp3 128k)')]:
    print(f'\n### {title}\n')
    print('| clip | level | args | MB/min | vs source | vs Highest | SSIM | PSNR dB | encode s (8 s clip) |')
    print('|---|---|---|---:|---:|---:|---:|---:|---:|')
    for c in clips:
        s = R[(d, c, 'source')]; h = R[(d, c, 'qscale0')]
        print(f"| {c} | source | | {mbmin(s):.1f} | 1.00 | | | | |")
        for name, lv, args in levels:
            r = R[(d, c, lv)]
            assert r['frames'] == s['frames'], (d, c, lv)
            print(f"| {c} | {name} | `{args}` | {mbmin(r):.1f} | {int(r['bytes'])/int(s['bytes']):.2f} | "
                  f"{int(r['bytes'])/int(h['bytes']):.2f} | {float(r['ssim']):.4f} | {float(r['psnr']):.1f} | {float(r['secs']):.1f} |")
qs = [l for l in ['q2', 'q3', 'q4', 'q5', 'q6', 'q8', 'q10', 'q12', 'q15'] if ('avi2wmv', 'cam720', l) in R]
print('\n### Sweep: size as fraction of Highest / SSIM\n')
print('| dir | clip | ' + ' | '.join('q:v ' + q[1:] for q in qs) + ' |')
print('|---|---|' + '---:|' * len(qs))
for d in ['avi2wmv', 'wmv2avi']:
    for c in clips:
        h = int(R[(d, c, 'qscale0')]['bytes'])
        print(f'| {d} | {c} | ' + ' | '.join(f"{int(R[(d,c,q)]['bytes'])/h:.2f} / {float(R[(d,c,q)]['ssim']):.3f}" for q in qs) + ' |')
