import { useState } from 'react';
import { RotateCcw } from 'lucide-react';

import type { Command } from '@/shared/commands/use-command';
import { TextField } from '@/shared/forms/text-field';
import type { ReopenPeriodInput } from '@/shared/official/commands';
import {
  REOPEN_BASIS_PLACEHOLDER,
  REOPEN_BLOCKED,
  REOPEN_BLOCKED_FIX,
  REOPEN_HOW,
  REOPEN_PREVIEW_FAILED,
  REOPEN_PREVIEW_LOADING,
  REOPEN_UNKNOWN,
  reopenBasis,
  reopenPaidLine,
  reopenReport,
  reopenReturns,
  reopenTitle,
} from '@/shared/official/texts';
import type { ReopenOut, ReopenPreviewOut } from '@/shared/official/types';
import { describeError } from '@/shared/errors/describe-error';
import { Button } from '@/shared/ui/button';
import { ErrorBlock } from '@/shared/ui/error-block';
import { ModalDialog, ModalDialogDismiss } from '@/shared/ui/modal-dialog';

interface ReopenDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  preview: ReopenPreviewOut | undefined;
  previewError: unknown;
  command: Command<ReopenPeriodInput, ReopenOut>;
  /** The answer of reopening: kept until "Закрыть окно". */
  report: ReopenOut | null;
  onReopen: (basis: string) => void;
}

/** Reopening is offered only when what it would roll back is known and nothing of it was paid out. */
export function ReopenDialog(props: ReopenDialogProps) {
  const { open, onOpenChange, title, preview, previewError, command, report, onReopen } = props;
  const [basis, setBasis] = useState('');
  const [error, setError] = useState<string | null>(null);
  const ready = report === null && preview?.blockers.length === 0;

  const send = () => {
    const checked = reopenBasis(basis);
    if ('refusal' in checked) {
      setError(checked.refusal);
      return;
    }
    onReopen(checked.basis);
  };

  const footer =
    report !== null ? (
      <ModalDialogDismiss>
        <Button>Закрыть окно</Button>
      </ModalDialogDismiss>
    ) : (
      <>
        <ModalDialogDismiss>
          <Button>Отмена</Button>
        </ModalDialogDismiss>
        {ready && (
          <Button variant="primary" aria-busy={command.pending} onClick={send}>
            {command.pending ? 'Переоткрываем…' : 'Переоткрыть'}
          </Button>
        )}
      </>
    );

  return (
    <ModalDialog
      open={open}
      onOpenChange={onOpenChange}
      icon={RotateCcw}
      title={reopenTitle(title)}
      footer={footer}
    >
      <div className="official-dialog">
        {report !== null ? (
          <p>{reopenReport(report)}</p>
        ) : preview === undefined ? (
          previewError !== null && previewError !== undefined ? (
            <>
              <p>{REOPEN_PREVIEW_FAILED}</p>
              <ErrorBlock envelope={describeError(previewError)} />
              <p>{REOPEN_UNKNOWN}</p>
            </>
          ) : (
            <p>{REOPEN_PREVIEW_LOADING}</p>
          )
        ) : preview.blockers.length > 0 ? (
          <Blockers preview={preview} />
        ) : (
          <>
            <p>{reopenReturns(preview)}</p>
            <p>{REOPEN_HOW}</p>
            <TextField
              id="official-reopen-basis"
              label="Основание переоткрытия"
              required
              value={basis}
              onChange={(value) => {
                setBasis(value);
                setError(null);
              }}
              placeholder={REOPEN_BASIS_PLACEHOLDER}
              error={error}
            />
          </>
        )}
        {report === null && command.failure !== null && <ErrorBlock envelope={command.failure} />}
      </div>
    </ModalDialog>
  );
}

function Blockers({ preview }: { preview: ReopenPreviewOut }) {
  const paid = reopenPaidLine(preview);
  return (
    <>
      <p>{REOPEN_BLOCKED}</p>
      <ul className="official-dialog__list">
        {preview.blockers.map((blocker) => (
          <li key={blocker}>{blocker}</li>
        ))}
      </ul>
      {paid !== null && <p>{paid}</p>}
      <p>{REOPEN_BLOCKED_FIX}</p>
    </>
  );
}
