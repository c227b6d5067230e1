import { useIsMutating, useQueryClient } from '@tanstack/react-query';
import { useId, useRef, useState } from 'react';

import { useSession } from '@/shared/auth/use-session';
import { CommandLine } from '@/shared/commands/command-line';
import { useCommand } from '@/shared/commands/use-command';
import { exportPayroll } from '@/shared/payroll/api';
import {
  approvePayroll,
  markPaidBulk,
  markPayrollPaid,
  returnPayrollToWork,
  secondApprovePayroll,
  submitPayroll,
} from '@/shared/payroll/commands';
import { PAYROLL_EDITS } from '@/shared/payroll/keys';
import {
  BULK_MARK_TEXTS,
  bulkMarkLine,
  bulkMarkRefusal,
  EDIT_IN_FLIGHT,
  nextStep,
  offersBulkMark,
  offersReturn,
  RETURN_TEXTS,
  stateWords,
  STEP_RUNNING,
} from '@/shared/payroll/texts';
import type { PayrollOut } from '@/shared/payroll/types';
import { ExportButton } from '@/shared/reports/export-button';
import { Button } from '@/shared/ui/button';
import { ErrorBlock } from '@/shared/ui/error-block';
import { NoteSlot } from '@/shared/ui/note';

import { ReturnForm } from './return-form';

/** The bar's name for assistive technology and for finding it on the screen. */
export const APPROVE_BAR_LABEL = 'Состояние ведомости';

/**
 * The sheet's life cycle in one bar above its grid: the state in words, the one next step the state decides,
 * the two exports, the whole-sheet payout mark and the return to work.
 *
 * The step is never disabled: without the right a press says who does it; while an edit of the sheet is still
 * travelling (mutation key "payroll") a press says so and sends nothing, so an approval never names a total
 * that is about to change; and while the step's own request runs a second press does nothing at all (a second
 * approval would come back refused right after the first one's success). There is no confirmation dialog: the
 * totals on screen are the confirming surface, and the approval sends the total shown.
 */
export function ApproveBar({ sheet }: { sheet: PayrollOut }) {
  const { permissions } = useSession();
  const client = useQueryClient();
  const editsInFlight = useIsMutating({ mutationKey: PAYROLL_EDITS }) > 0;

  // A step's answer is the sheet as the server left it. Until the sheet is read again the bar goes by that
  // answer: the step just taken must not stand there again for a moment, inviting a press the server refuses.
  const [after, setAfter] = useState<{ answer: PayrollOut; over: number } | null>(null);
  const shown = after !== null && after.over === sheet.version ? after.answer : sheet;
  const answered = {
    onSuccess: (answer: PayrollOut) => {
      setAfter({ answer, over: sheet.version });
    },
  };

  const step = nextStep(shown, permissions);
  const options = { refusal: step?.refusal ?? null, ...answered };
  const steps = {
    submit: useCommand(submitPayroll, options),
    second_approve: useCommand(secondApprovePayroll, options),
    approve: useCommand(approvePayroll, options),
    mark_paid: useCommand(markPayrollPaid, options),
  };
  const command = step === null ? null : steps[step.action];
  // What a second press in the same tick sees; the command's pending state only shows after a render.
  const running = useRef(false);
  const [waitForEdits, setWaitForEdits] = useState(false);

  const [returning, setReturning] = useState(false);
  const returnCommand = useCommand(returnPayrollToWork, {
    onSuccess: (answer) => {
      setReturning(false);
      answered.onSuccess(answer);
    },
  });

  const [bulkResult, setBulkResult] = useState<string | null>(null);
  const bulk = useCommand(markPaidBulk, {
    refusal: bulkMarkRefusal(permissions),
    onSuccess: (answer) => {
      setBulkResult(bulkMarkLine(answer));
    },
  });

  const press = async () => {
    if (step === null || command === null || running.current) return;
    setWaitForEdits(false);
    if (step.allowed && (editsInFlight || client.isMutating({ mutationKey: PAYROLL_EDITS }) > 0)) {
      setWaitForEdits(true);
      return;
    }
    running.current = true;
    try {
      await command.submit({ payrollId: sheet.id, body: step.body });
    } finally {
      running.current = false;
    }
  };

  const stateId = useId();
  const failures = [command?.failure ?? null, bulk.failure, returnCommand.failure].filter(
    (failure) => failure !== null,
  );
  return (
    <div className="approve-bar-area">
      <NoteSlot tone="success" text={bulkResult} />
      <section className="approve-bar" aria-label={APPROVE_BAR_LABEL}>
        <div className="approve-bar__state">
          <p className="approve-bar__words" id={stateId}>
            {stateWords(shown)}
          </p>
          {step !== null && <p className="approve-bar__line">{step.line}</p>}
        </div>
        <div className="approve-bar__actions">
          {step !== null && command !== null && (
            <Button
              variant="primary"
              compact
              aria-busy={command.pending}
              aria-describedby={stateId}
              onClick={() => {
                void press();
              }}
            >
              {command.pending ? STEP_RUNNING : step.caption}
            </Button>
          )}
          {offersBulkMark(shown.status) && (
            <Button
              compact
              aria-busy={bulk.pending}
              onClick={() => {
                void bulk.submit({ payroll_id: sheet.id });
              }}
            >
              {bulk.pending ? BULK_MARK_TEXTS.running : BULK_MARK_TEXTS.button}
            </Button>
          )}
          {offersReturn(shown.status, permissions) && (
            <Button
              compact
              variant="danger-outline"
              aria-expanded={returning}
              onClick={() => {
                setReturning((open) => !open);
                returnCommand.reset();
              }}
            >
              {RETURN_TEXTS.button}
            </Button>
          )}
          <ExportButton fetchFile={() => exportPayroll(sheet.id, 'sheet')} />
          <ExportButton fetchFile={() => exportPayroll(sheet.id, 'signing')} что="под подпись" />
        </div>
      </section>
      <p className="approve-bar__notice" role="status">
        {waitForEdits ? EDIT_IN_FLIGHT : null}
      </p>
      {command !== null && <CommandLine command={command} />}
      <CommandLine command={bulk} />
      {returning && (
        <ReturnForm
          payrollId={sheet.id}
          command={returnCommand}
          onCancel={() => {
            setReturning(false);
            returnCommand.reset();
          }}
        />
      )}
      {failures.map((failure, index) => (
        <ErrorBlock key={index} envelope={failure} />
      ))}
    </div>
  );
}
